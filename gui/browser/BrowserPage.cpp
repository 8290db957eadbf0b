/*
 * Builds the browser page and routes commands and reports between its toolbar, its web view and
 * two status displays. The view is made late: the constructor hands MakeView to a LateEmbed, and
 * View() is the way in for everything that needs the view. Commands run from a toolbar action or
 * Enter in the address box through View() to the engine. Reports come back through the callbacks
 * set in MakeView, which update the address box, the header, the progress bar and the main
 * window's status bar.
 */
#include "browser/BrowserPage.h"

#include "browser/Progress.h"
#include "browser/StatusHeader.h"
#include "widgets/LateEmbed.h"
#include "widgets/PanelStatusBar.h"
#include "widgets/WebEngine.h"

#include <QAction>
#include <QLineEdit>
#include <QProgressBar>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// An empty `toolTip` falls back to the caption, so "Назад" shows its own name, while the stop
// button shows "Остановить" instead of "Стоп".
QAction* AddButton(QToolBar* bar, const char* name, const QString& caption, const QString& toolTip = {})
{
    QAction* action = bar->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(toolTip.isEmpty() ? caption : toolTip);
    return action;
}

} // namespace

BrowserPage::BrowserPage(PanelStatusBar* statusBar, QWidget* parent)
    : QWidget(parent)
    , statusBar_(statusBar)
{
    setObjectName(u"BrowserPage"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildToolBar());
    viewPlace_ = new LateEmbed([this](WebEngine& engine) { return MakeView(engine); }, u"WebBrowser1"_s, this);
    layout->addWidget(viewPlace_, 1);
    layout->addWidget(BuildStatusHeader());
    // Runs last because it connects the actions and the address box that BuildToolBar creates;
    // before that they are still null.
    ConnectCommands();
}

// The view's callbacks capture `this`. Left to the QWidget destructor, the view would be deleted
// only after this class's own members are gone, so it is deleted here, while they still exist.
BrowserPage::~BrowserPage()
{
    delete viewPlace_;
}

// The buttons' icons come from the desktop's icon theme, whose look-up takes a few milliseconds:
// they are found when the page is first shown rather than while the window starts.
void BrowserPage::showEvent(QShowEvent* e)
{
    if (!iconsSet_) {
        iconsSet_ = true;
        const std::pair<QAction*, QStyle::StandardPixmap> icons[] = {
            {backAction, QStyle::SP_ArrowBack},      {forwardAction, QStyle::SP_ArrowForward},
            {reloadAction, QStyle::SP_BrowserReload}, {stopAction, QStyle::SP_BrowserStop},
            {goAction, QStyle::SP_DialogApplyButton}};
        for (const auto& [action, icon] : icons)
            action->setIcon(style()->standardIcon(icon));
    }
    QWidget::showEvent(e);
}

WebView* BrowserPage::View()
{
    return viewPlace_->View();
}

// Asks without making the view, unlike View(), so a caller can check without starting the engine.
bool BrowserPage::HasView() const
{
    return viewPlace_->HasContent();
}

// If this call is what makes the view, MakeView has already requested the start page, and `url` is
// loaded right after it. Without an engine the address is dropped.
void BrowserPage::Open(const QUrl& url)
{
    if (WebView* view = View())
        view->Load(url);
}

QToolBar* BrowserPage::BuildToolBar()
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(u"ToolBar1"_s);
    bar->setFixedHeight(25);
    bar->setMovable(false);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setIconSize(QSize(16, 16));
    // Icons only, captions as tool tips: the address box then fits the window's first-run width.
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    backAction = AddButton(bar, "ToolButton19", u"Назад"_s);
    forwardAction = AddButton(bar, "ToolButton21", u"Вперед"_s);
    reloadAction = AddButton(bar, "ToolButton4", u" Обновить"_s, u"Обновить страницу"_s);
    stopAction = AddButton(bar, "ToolButton5", u"Стоп"_s, u"Остановить"_s);
    bar->addSeparator();
    address = new QLineEdit(bar);
    address->setObjectName(u"IEAddress1"_s);
    address->setFixedSize(214, 22);
    bar->addWidget(address);
    bar->addSeparator();
    goAction = AddButton(bar, "ToolButton1", u"Перейти"_s);
    bar->addSeparator();
    bar->addWidget(BuildProgressSplitter());
    return bar;
}

// The progress bar sits in a splitter whose handle lets the user widen it within its limits.
QWidget* BrowserPage::BuildProgressSplitter()
{
    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->setObjectName(u"Splitter1"_s);
    progressBar = new QProgressBar(splitter);
    progressBar->setObjectName(u"ProgressBar1"_s);
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    progressBar->setTextVisible(false);
    progressBar->setFixedHeight(22);
    progressBar->setMinimumWidth(55);
    progressBar->setMaximumWidth(210);
    splitter->addWidget(progressBar);
    splitter->addWidget(new QWidget(splitter));
    // Without this, dragging the handle could fold the progress bar away to nothing in spite of
    // its minimum width of 55.
    splitter->setCollapsible(0, false);
    // The bar starts 88 wide; the space the toolbar has left goes to the filler after it.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    splitter->setSizes({88, 1000});
    return splitter;
}

// The engine reports a percentage and a finished load; both go through the byte-count rule.
WebView* BrowserPage::MakeView(WebEngine& engine)
{
    // The success flag of a finished load is ignored: a failed load ends the progress display just
    // as a good one does, with -1 passed as the progress.
    WebView* view = engine.MakeBrowserView(u"Scribora Browser"_s,
                                           {.loadProgress = [this](int percent) { OnProgress(percent, 100); },
                                            .loadFinished = [this](bool) { OnProgress(-1, 100); },
                                            .navigationRequested = [this](const QUrl& url) { OnNavigationRequested(url); }});
    // The start page is read only here, so SetStartPage has an effect only before the view is
    // made.
    if (!startPage_.isEmpty())
        view->Load(startPage_);
    return view;
}

QWidget* BrowserPage::BuildStatusHeader()
{
    // Each pair is a starting width and a maximum width. Sections count from 0, so section 1,
    // which shows the address, is the one that starts at 470.
    statusHeader = new StatusHeader({{230, 500}, {470, 1000}}, this);
    statusHeader->setObjectName(u"StatusBar2"_s);
    statusHeader->setFixedHeight(22);
    statusHeader->setFont(QFont(u"Tahoma"_s, 9));
    return statusHeader;
}

void BrowserPage::ConnectCommands()
{
    // The view is looked up at each trigger, not captured now, since it need not exist yet when
    // the connections are made. A button press can therefore be what makes it.
    const auto onView = [this](void (WebView::*command)()) {
        return [this, command] {
            if (WebView* view = View())
                (view->*command)();
        };
    };
    connect(backAction, &QAction::triggered, this, onView(&WebView::Back));
    connect(forwardAction, &QAction::triggered, this, onView(&WebView::Forward));
    connect(reloadAction, &QAction::triggered, this, onView(&WebView::Reload));
    connect(stopAction, &QAction::triggered, this, onView(&WebView::Stop));
    connect(goAction, &QAction::triggered, this, &BrowserPage::OnGo);
    connect(address, &QLineEdit::returnPressed, this, &BrowserPage::OnGo);
}

// Go: a blank address opens nothing; the header's hint takes section 1's text either way.
void BrowserPage::OnGo()
{
    const QString typed = address->text();
    // Trimming serves only the blank test; the text goes on as typed, and fromUserInput adds a
    // scheme where the user left it out.
    if (!typed.trimmed().isEmpty())
        Open(QUrl::fromUserInput(typed));
    statusHeader->setHint(statusHeader->sectionText(1));
}

void BrowserPage::OnNavigationRequested(const QUrl& url)
{
    // Setting the text from code does not emit returnPressed, so showing an address cannot start
    // another load through OnGo. It does replace whatever the user was typing.
    address->setText(url.toString());
    statusHeader->setSectionText(1, url.toString());
}

void BrowserPage::OnProgress(int progress, int maximum)
{
    const ov::ProgressUpdate update = ov::ProgressChange(progress, maximum);
    // An empty text leaves the status bar as it was, while the progress bar is updated on every
    // report.
    if (!update.statusText.empty())
        statusBar_->setSimpleText(QString::fromStdString(update.statusText));
    progressBar->setValue(update.barPosition);
}
