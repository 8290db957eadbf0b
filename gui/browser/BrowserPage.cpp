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
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

BrowserWebPage::BrowserWebPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent)
{
}

bool BrowserWebPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool)
{
    emit navigationRequested(url);
    return true;
}

namespace {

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
    // Off the record: nothing the pages store reaches the disk.
    , profile_(new QWebEngineProfile(this))
{
    setObjectName(u"BrowserPage"_s);
    profile_->setHttpUserAgent(u"Scribora Browser"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildToolBar());
    layout->addWidget(BuildView(), 1);
    layout->addWidget(BuildStatusHeader());
    ConnectCommands();
}

// The view and its page go first: a page must not outlive its profile.
BrowserPage::~BrowserPage()
{
    delete WebBrowser1;
}

void BrowserPage::NavigateLater(const QUrl& url)
{
    QTimer::singleShot(0, this, [this, url] { WebBrowser1->load(url); });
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
    ToolButton19 = AddButton(bar, "ToolButton19", QStyle::SP_ArrowBack, u"Назад"_s);
    ToolButton21 = AddButton(bar, "ToolButton21", QStyle::SP_ArrowForward, u"Вперед"_s);
    ToolButton4 = AddButton(bar, "ToolButton4", QStyle::SP_BrowserReload, u" Обновить"_s, u"Обновить страницу"_s);
    ToolButton5 = AddButton(bar, "ToolButton5", QStyle::SP_BrowserStop, u"Стоп"_s, u"Остановить"_s);
    bar->addSeparator();
    IEAddress1 = new QLineEdit(bar);
    IEAddress1->setObjectName(u"IEAddress1"_s);
    IEAddress1->setFixedSize(214, 22);
    bar->addWidget(IEAddress1);
    bar->addSeparator();
    ToolButton1 = AddButton(bar, "ToolButton1", QStyle::SP_DialogApplyButton, u"Перейти"_s);
    bar->addSeparator();
    bar->addWidget(BuildProgressSplitter());
    return bar;
}

// The progress bar sits in a splitter whose handle lets the user widen it within its limits.
QWidget* BrowserPage::BuildProgressSplitter()
{
    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->setObjectName(u"Splitter1"_s);
    ProgressBar1 = new QProgressBar(splitter);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedHeight(22);
    ProgressBar1->setMinimumWidth(55);
    ProgressBar1->setMaximumWidth(210);
    splitter->addWidget(ProgressBar1);
    splitter->addWidget(new QWidget(splitter));
    splitter->setCollapsible(0, false);
    // The bar starts 88 wide; the space the toolbar has left goes to the filler after it.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    splitter->setSizes({88, 1000});
    return splitter;
}

QWidget* BrowserPage::BuildView()
{
    WebBrowser1 = new QWebEngineView;
    WebBrowser1->setObjectName(u"WebBrowser1"_s);
    auto* page = new BrowserWebPage(profile_, WebBrowser1);
    WebBrowser1->setPage(page);
    connect(page, &BrowserWebPage::navigationRequested, this, &BrowserPage::WebBrowser1BeforeNavigate2);
    return new LateEmbed(WebBrowser1, this);
}

QWidget* BrowserPage::BuildStatusHeader()
{
    StatusBar2 = new StatusHeader({{230, 500}, {470, 1000}}, this);
    StatusBar2->setObjectName(u"StatusBar2"_s);
    StatusBar2->setFixedHeight(22);
    StatusBar2->setFont(QFont(u"Tahoma"_s, 9));
    return StatusBar2;
}

void BrowserPage::ConnectCommands()
{
    connect(ToolButton19, &QAction::triggered, WebBrowser1, &QWebEngineView::back);
    connect(ToolButton21, &QAction::triggered, WebBrowser1, &QWebEngineView::forward);
    connect(ToolButton4, &QAction::triggered, WebBrowser1, &QWebEngineView::reload);
    connect(ToolButton5, &QAction::triggered, WebBrowser1, &QWebEngineView::stop);
    connect(ToolButton1, &QAction::triggered, this, &BrowserPage::ToolButton1Click);
    connect(IEAddress1, &QLineEdit::returnPressed, this, &BrowserPage::ToolButton1Click);
    // The engine reports a percentage and a finished load; both go through the byte-count rule.
    connect(WebBrowser1, &QWebEngineView::loadProgress, this,
            [this](int percent) { WebBrowser1ProgressChange(percent, 100); });
    connect(WebBrowser1, &QWebEngineView::loadFinished, this, [this] { WebBrowser1ProgressChange(-1, 100); });
}

// Go: a blank address opens nothing; the header's hint takes section 1's text either way.
void BrowserPage::ToolButton1Click()
{
    const QString address = IEAddress1->text();
    if (!address.trimmed().isEmpty())
        WebBrowser1->load(QUrl::fromUserInput(address));
    StatusBar2->setHint(StatusBar2->sectionText(1));
}

void BrowserPage::WebBrowser1BeforeNavigate2(const QUrl& url)
{
    IEAddress1->setText(url.toString());
    StatusBar2->setSectionText(1, url.toString());
}

void BrowserPage::WebBrowser1ProgressChange(int progress, int maximum)
{
    const ov::ProgressUpdate update = ov::ProgressChange(progress, maximum);
    if (!update.statusText.empty())
        statusBar_->setSimpleText(QString::fromStdString(update.statusText));
    ProgressBar1->setValue(update.barPosition);
}
