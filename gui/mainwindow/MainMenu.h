#pragma once
// The main window's menus, the main menu and the editor's context menu, built from one table in
// MainMenu.cpp. That table gives each item its caption, its keys and the member below that holds
// it, beside the name the item had in the original form design; the name stays the item's
// objectName, which the tests and the settings rely on.

class QAction;
class QMenu;
class QMenuBar;

// Every item, each a menu's own action for a menu. The table sets every member: the build fails
// when one is missing from it or named twice.
struct MenuActions {
    QAction* fileMenu = nullptr;
    QAction* newFile = nullptr;
    QAction* open = nullptr;
    QAction* recentFiles = nullptr;
    QAction* save = nullptr;
    QAction* saveAs = nullptr;
    QAction* convert = nullptr;
    QAction* exit = nullptr;

    QAction* editMenu = nullptr;
    QAction* undo = nullptr;
    QAction* redo = nullptr;
    QAction* cut = nullptr;
    QAction* copy = nullptr;
    QAction* paste = nullptr;
    QAction* deleteSelection = nullptr;
    QAction* find = nullptr;
    QAction* findNext = nullptr;
    QAction* replace = nullptr;
    QAction* nextProblem = nullptr;
    QAction* nextMisspelling = nullptr;
    QAction* copyAll = nullptr;
    QAction* clear = nullptr;
    QAction* selectAll = nullptr;
    QAction* repaint = nullptr;

    QAction* insertMenu = nullptr;
    QAction* insertLink = nullptr;
    QAction* insertUserLink = nullptr;
    QAction* insertRubricLink = nullptr;
    QAction* insertFileLink = nullptr;
    QAction* insertImage = nullptr;
    QAction* insertSizedImage = nullptr;
    QAction* insertImageLink = nullptr;
    QAction* insertRunLine = nullptr;
    QAction* insertLineBreak = nullptr;
    QAction* insertColour = nullptr;
    QAction* editTag = nullptr;

    QAction* settingsMenu = nullptr;
    QAction* font = nullptr;
    QAction* wordWrap = nullptr;
    QAction* readOnly = nullptr;
    QAction* browser = nullptr;
    QAction* statusBar = nullptr;
    QAction* preview = nullptr;
    QAction* spellCheck = nullptr;

    QAction* helpMenu = nullptr;
    QAction* makerSite = nullptr;
    QAction* about = nullptr;

    // The context menu.
    QAction* popupCut = nullptr;
    QAction* popupCopy = nullptr;
    QAction* popupPaste = nullptr;
    QAction* popupFind = nullptr;
    QAction* popupRepaint = nullptr;
    QAction* useAsMenu = nullptr;
    QAction* useAsLink = nullptr;
    QAction* useAsRunLine = nullptr;
    QAction* popupEditTag = nullptr;
    QAction* popupUndo = nullptr;
    QAction* popupRedo = nullptr;
};

// Fills `bar` with the main menu and `popup` with the context menu.
MenuActions BuildMenus(QMenuBar* bar, QMenu* popup);
