/*
 * Puts a toolbar, a web view made late and a status header in one column, and carries addresses
 * and load progress between them. The toolbar commands and Open reach the view through View(),
 * which makes it on first use by way of viewPlace_ and MakeView. What the view's page and engine
 * report comes back by signals to OnNavigationRequested and OnProgress, which write to the address
 * box, the header, the progress bar and the shared status bar.
 */
#include "browser/BrowserPage.h"

#include "browser/Progress.h"
#include "browser/StatusHeader.h"
#include "widgets/LateEmbed.h"
#include "widgets/PanelStatusBar.h"

#include <QAction>
#include <QLineEdit>
#include <QProgressBar>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

BrowserWebPage::BrowserWebPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent)
{
}

// The signal goes out before the navigation is let through, so the new address shows even when the
// load then fails. Leaving out the type and main-frame arguments is what makes frames report like
// the page itself.
bool BrowserWebPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool)
{
    emit navigationRequested(url);
    return true;
}

namespace {

// An empty tool tip falls back on the caption, as for "Назад"; the toolbar owns the action.
QAction* AddButton(QToolBar* bar, const char* name, QStyle::StandardPixmap icon, const QString& caption,
                   const QString& toolTip = {})
{
    QAction* action = bar->addAction(bar->style()->standardIcon(icon), caption);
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
    // Only the way to make the view is handed over here, so building the page does not start the
    // web engine.
    viewPlace_ = new LateEmbed([this] { return MakeView(); }, this);
    layout->addWidget(viewPlace_, 1);
    layout->addWidget(BuildStatusHeader());
    // Comes last because it connects the actions and the address box, which are null until
    // BuildToolBar has run.
    ConnectCommands();
}

// The view and its page go first: a page must not outlive its profile.
BrowserPage::~BrowserPage()
{
    // Left to the base class, the view would be destroyed among the other children, perhaps after
    // profile_. When no view was made this deletes null, which does nothing.
    delete view_;
}

QWebEngineView* BrowserPage::View()
{
    // Called for its effect: the first call runs MakeView, which sets view_.
    viewPlace_->Content();
    return view_;
}

bool BrowserPage::HasView() const
{
    return viewPlace_->HasContent();
}

void BrowserPage::Open(const QUrl& url)
{
    // If this call makes the view, MakeView first starts loading the start page, and this load
    // then takes its place.
    View()->load(url);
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
    backAction = AddButton(bar, "ToolButton19", QStyle::SP_ArrowBack, u"Назад"_s);
    forwardAction = AddButton(bar, "ToolButton21", QStyle::SP_ArrowForward, u"Вперед"_s);
    reloadAction = AddButton(bar, "ToolButton4", QStyle::SP_BrowserReload, u" Обновить"_s, u"Обновить страницу"_s);
    stopAction = AddButton(bar, "ToolButton5", QStyle::SP_BrowserStop, u"Стоп"_s, u"Остановить"_s);
    bar->addSeparator();
    address = new QLineEdit(bar);
    address->setObjectName(u"IEAddress1"_s);
    address->setFixedSize(214, 22);
    bar->addWidget(address);
    bar->addSeparator();
    goAction = AddButton(bar, "ToolButton1", QStyle::SP_DialogApplyButton, u"Перейти"_s);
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
    // Without this the handle could drag the bar shut, past its minimum of 55.
    splitter->setCollapsible(0, false);
    // The bar starts 88 wide; the space the toolbar has left goes to the filler after it.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    splitter->setSizes({88, 1000});
    return splitter;
}

// Off the record: nothing the pages store reaches the disk.
QWebEngineView* BrowserPage::MakeView()
{
    profile_ = new QWebEngineProfile(this);
    profile_->setHttpUserAgent(u"Scribora Browser"_s);
    view_ = new QWebEngineView;
    view_->setObjectName(u"WebBrowser1"_s);
    // The page is the view's child, so deleting the view takes the page with it while the profile
    // still exists.
    auto* page = new BrowserWebPage(profile_, view_);
    view_->setPage(page);
    // Connected before the start page loads, so that its address is shown too.
    connect(page, &BrowserWebPage::navigationRequested, this, &BrowserPage::OnNavigationRequested);
    // The engine reports a percentage and a finished load; both go through the byte-count rule.
    connect(view_, &QWebEngineView::loadProgress, this, [this](int percent) { OnProgress(percent, 100); });
    // The success flag is dropped, so a failed load ends the progress the same way as a good one.
    connect(view_, &QWebEngineView::loadFinished, this, [this] { OnProgress(-1, 100); });
    if (!startPage_.isEmpty())
        view_->load(startPage_);
    return view_;
}

QWidget* BrowserPage::BuildStatusHeader()
{
    statusHeader = new StatusHeader({{230, 500}, {470, 1000}}, this);
    statusHeader->setObjectName(u"StatusBar2"_s);
    statusHeader->setFixedHeight(22);
    statusHeader->setFont(QFont(u"Tahoma"_s, 9));
    return statusHeader;
}

void BrowserPage::ConnectCommands()
{
    // Each command asks for the view when triggered, not while connecting, which would make it at
    // once.
    connect(backAction, &QAction::triggered, this, [this] { View()->back(); });
    connect(forwardAction, &QAction::triggered, this, [this] { View()->forward(); });
    connect(reloadAction, &QAction::triggered, this, [this] { View()->reload(); });
    connect(stopAction, &QAction::triggered, this, [this] { View()->stop(); });
    connect(goAction, &QAction::triggered, this, &BrowserPage::OnGo);
    connect(address, &QLineEdit::returnPressed, this, &BrowserPage::OnGo);
}

// Go: a blank address opens nothing; the header's hint takes section 1's text either way.
void BrowserPage::OnGo()
{
    // The blank test trims only a copy; fromUserInput gets the text as typed and completes it,
    // adding a scheme to a bare host name.
    const QString typed = address->text();
    if (!typed.trimmed().isEmpty())
        View()->load(QUrl::fromUserInput(typed));
    statusHeader->setHint(statusHeader->sectionText(1));
}

void BrowserPage::OnNavigationRequested(const QUrl& url)
{
    // Setting the text does not emit returnPressed, so this cannot lead back into OnGo.
    address->setText(url.toString());
    statusHeader->setSectionText(1, url.toString());
}

void BrowserPage::OnProgress(int progress, int maximum)
{
    // An empty status text leaves the status bar's last text standing, while the bar position is
    // set on every call.
    const ov::ProgressUpdate update = ov::ProgressChange(progress, maximum);
    if (!update.statusText.empty())
        statusBar_->setSimpleText(QString::fromStdString(update.statusText));
    progressBar->setValue(update.barPosition);
}
