#pragma once
// The browser page: a navigation toolbar, the web view and a status header under it. Every
// navigation, frames included, shows its address in the address box and the header's section 1;
// load progress moves the toolbar's progress bar and is held as the main status bar's single text.

#include <QUrl>
#include <QWidget>

class PanelStatusBar;
class QAction;
class QLineEdit;
class QProgressBar;
class QToolBar;
class LateEmbed;
class StatusHeader;
class WebEngine;
class WebView;

class BrowserPage : public QWidget {
    Q_OBJECT
public:
    // `statusBar` is the main window's status bar; its single text takes the progress text.
    explicit BrowserPage(PanelStatusBar* statusBar, QWidget* parent = nullptr);
    ~BrowserPage() override;

    // The page the view opens as it is made.
    void SetStartPage(const QUrl& url) { startPage_ = url; }
    // The web view, made now if it was not yet, which starts the web engine: when the page is
    // first shown, or a page is first opened in it. Null when the engine cannot be loaded (the
    // page then says why in its place).
    WebView* View();
    bool HasView() const;
    void Open(const QUrl& url);

    // Each keeps its name in the original form design as its objectName.
    QAction* backAction = nullptr;
    QAction* forwardAction = nullptr;
    QAction* reloadAction = nullptr;
    QAction* stopAction = nullptr;
    QAction* goAction = nullptr;
    QLineEdit* address = nullptr;
    QProgressBar* progressBar = nullptr;
    StatusHeader* statusHeader = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QToolBar* BuildToolBar();
    QWidget* BuildProgressSplitter();
    WebView* MakeView(WebEngine& engine);
    QWidget* BuildStatusHeader();
    void ConnectCommands();

    void OnGo();
    void OnNavigationRequested(const QUrl& url);
    void OnProgress(int progress, int maximum);

    PanelStatusBar* statusBar_;
    LateEmbed* viewPlace_ = nullptr;
    QUrl startPage_;
    bool iconsSet_ = false;
};
