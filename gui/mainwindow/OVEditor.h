#pragma once
// The main window: menus, the editor and browser pages, the status bar, and the start-up sequence.
// The commands behind the menu items live beside their subsystems and find their items by name.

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
class QAction;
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

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // `startPage` is where the browser goes at start-up; tests pass a blank or loopback address.
    explicit TForm1(const QUrl& startPage, QWidget* parent = nullptr);
    ~TForm1() override;

    // A menu item of the main or context menu by its object name (`new1`, `N25`, `N28`...).
    QAction* Item(const char* name) const;

    // Run once the window is shown: offers the text a run that did not end normally left behind,
    // then opens `file` when one is given, as Open does.
    void OpenAtStart(const QString& file);

    // Places the window by its outer bounds, frame included. The frame's size is known only once
    // the window manager has framed the shown window; the size is made right then.
    void SetOuterBounds(const QRect& outer);

    TMemo* Memo1 = nullptr;
    PanelStatusBar* StatusBar1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    BrowserPage* Browser = nullptr;
    PreviewSplitter* Preview = nullptr; // the editor and, beside it, the preview
    QListWidget* KeywordList = nullptr;
    QMenu* PopupMenu1 = nullptr;

    TLinkF* LinkF = nullptr;
    TImageF* ImageF = nullptr;
    TImageWidthF* ImageWidthF = nullptr;
    TImageLinkF* ImageLinkF = nullptr;
    TRunLineF* RunLineF = nullptr;
    TAboutF* AboutF = nullptr;
    TFinishF* FinishF = nullptr;

    InsertCommands* InsertCommands1 = nullptr;

    QString FileName;
    DocumentCommands* Documents = nullptr;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void BuildMainMenu();
    void BuildPopupMenu();
    void BuildPages();
    void BuildStatusBar();
    void CreateDialogs();
    void ConnectCommands();
    void FormCreate();
    void FitOuterSize();
    bool IsOwnDialog(QObject* object) const;
    void TakeKeyboardBack();
    void ShowPopupMenuAtCaret();

    QUrl startPage_;
    SettingsCommands* settingsCommands_ = nullptr;
    Recovery* recovery_ = nullptr;
    QString settingsFolder_;
    std::optional<QSize> outerSize_; // wanted until the frame is known
};
