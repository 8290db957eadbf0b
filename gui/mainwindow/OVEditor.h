#pragma once
// The main window: menus, the editor and browser pages, the status bar, and the start-up sequence.
// The commands behind the menu items live beside their subsystems; each is given the editor, the
// status bar and the very items it serves.

#include "mainwindow/MainMenu.h"

#include <QMainWindow>
#include <QUrl>

#include <optional>

class BrowserPage;
class DocumentCommands;
class InsertCommands;
class PanelStatusBar;
class PreviewSplitter;
class Recovery;
class SettingsCommands;
class SpellCheck;
class QListWidget;
class QMenu;
class QTabWidget;
class TAboutF;
class TFinishF;
class TImageF;
class TImageLinkF;
class TImageWidthF;
class TLinkF;
class TMemo;
class TRunLineF;

// How long the window's background work waits after the last change.
struct WindowDelays {
    int recoveryMs;    // before the text is put aside
    int markupCheckMs; // before the markup is checked again

    // The program's own; tests choose a few milliseconds instead.
    static WindowDelays Standard();
};

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // `startPage` is where the browser goes at start-up; tests pass a blank or loopback address.
    explicit TForm1(const QUrl& startPage, const WindowDelays& delays = WindowDelays::Standard(),
                    QWidget* parent = nullptr);
    ~TForm1() override;

    // Run once the window is shown: offers the text a run that did not end normally left behind,
    // then opens `file` when one is given, as Open does.
    void OpenAtStart(const QString& file);

    // Places the window by its outer bounds, frame included. The frame's size is known only once
    // the window manager has framed the shown window; the size is made right then.
    void SetOuterBounds(const QRect& outer);

    // The parts keep the names of the original form design as their objectNames; NameParts in
    // OVEditor.cpp lists them, and MainMenu.cpp those of the menu items.
    TMemo* editor = nullptr;
    PanelStatusBar* statusPanels = nullptr;
    QTabWidget* pages = nullptr;
    QWidget* keywordPage = nullptr; // hidden
    QWidget* editorPage = nullptr;
    QWidget* browserPage = nullptr;
    BrowserPage* browser = nullptr;
    PreviewSplitter* preview = nullptr; // the editor and, beside it, the preview
    QListWidget* keywordList = nullptr;
    QMenu* contextMenu = nullptr;
    MenuActions menuActions;

    // The dialogs, each made the first time it is wanted and kept as long as the window: made
    // while the window starts, they would hold its first paint back by several milliseconds.
    TLinkF* linkDialog();
    TImageF* imageDialog();
    TImageWidthF* sizedImageDialog();
    TImageLinkF* imageLinkDialog();
    TRunLineF* runLineDialog();
    TAboutF* aboutDialog();
    TFinishF* convertDialog();

    InsertCommands* insertCommands = nullptr;
    DocumentCommands* documents = nullptr;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void BuildMenus();
    void BuildPages();
    void BuildStatusBar();
    void NameParts();
    void ConnectDialogs();
    void ConnectCommands();
    void StartUp();
    void ApplySettings();
    void SaveSettings() const;
    void ShowBrowserPages(bool on);
    void OpenInBrowser(const QUrl& url);
    void FitOuterSize();
    bool IsOwnDialog(QObject* object) const;
    void TakeKeyboardBack();
    void ShowPopupMenuAtCaret();

    QUrl startPage_;
    WindowDelays delays_;
    SettingsCommands* settingsCommands_ = nullptr;
    SpellCheck* spellCheck_ = nullptr;
    Recovery* recovery_ = nullptr;
    TLinkF* linkDialog_ = nullptr;
    TImageF* imageDialog_ = nullptr;
    TImageWidthF* sizedImageDialog_ = nullptr;
    TImageLinkF* imageLinkDialog_ = nullptr;
    TRunLineF* runLineDialog_ = nullptr;
    TAboutF* aboutDialog_ = nullptr;
    TFinishF* convertDialog_ = nullptr;
    QString settingsFolder_;
    std::optional<QSize> outerSize_; // wanted until the frame is known
};
