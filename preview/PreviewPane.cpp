#include "preview/PreviewPane.h"

#include "browser/LateEmbed.h"
#include "editor/TMemo.h"
#include "editor/Utf16.h"

#include <QDesktopServices>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

// The last change is on screen within 150 ms: this pause, the build and the engine's drawing.
constexpr int RedrawDelay = 60;

// The engine takes content as a data: address of at most 2 MB, percent-encoded.
constexpr qsizetype ContentLimit = 2 * 1024 * 1024 - 64;

} // namespace

// The page's own content arrives as the main frame's data: address, which the page itself
// accepts only when the pane sets it.
void RequestBlocker::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame
        && info.navigationType() == QWebEngineUrlRequestInfo::NavigationTypeTyped
        && info.requestUrl().scheme() == u"data"_s)
        return;
    info.block(true);
    refused += info.requestUrl();
}

PreviewWebPage::PreviewWebPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent)
{
    settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
}

bool PreviewWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (type == NavigationTypeLinkClicked) {
        emit linkClicked(url);
        return false;
    }
    // The page's own content comes as a data: address; nothing else may replace it.
    return isMainFrame && type == NavigationTypeTyped && url.scheme() == u"data"_s;
}

PreviewSplitter::PreviewSplitter(TMemo* memo, QWidget* parent)
    : QSplitter(Qt::Horizontal, parent)
    , memo_(memo)
    // Off the record, and apart from the browser's: its interceptor sees the preview alone.
    , profile_(new QWebEngineProfile(this))
    , redrawTimer_(new QTimer(this))
{
    setObjectName(u"PreviewSplitter"_s);
    setChildrenCollapsible(false);
    Blocker = new RequestBlocker(this);
    profile_->setUrlRequestInterceptor(Blocker);
    View = new QWebEngineView;
    View->setObjectName(u"PreviewView"_s);
    auto* page = new PreviewWebPage(profile_, View);
    View->setPage(page);
    addWidget(memo);
    ViewPlace = new LateEmbed(View, this);
    addWidget(ViewPlace);
    ViewPlace->hide();
    redrawTimer_->setSingleShot(true);
    redrawTimer_->setInterval(RedrawDelay);
    connect(redrawTimer_, &QTimer::timeout, this, &PreviewSplitter::Redraw);
    connect(memo, &QPlainTextEdit::textChanged, this, &PreviewSplitter::ScheduleRedraw);
    connect(memo, &QPlainTextEdit::cursorPositionChanged, this, &PreviewSplitter::ScheduleRedraw);
    connect(page, &QWebEnginePage::loadFinished, this, &PreviewSplitter::FollowCaret);
    connect(page, &PreviewWebPage::linkClicked, this, &PreviewSplitter::OpenLink);
    connect(this, &QSplitter::splitterMoved, this, [this] { share_ = EditorShare(); });
    opener_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

// The view and its page go first: a page must not outlive its profile.
PreviewSplitter::~PreviewSplitter()
{
    delete View;
}

void PreviewSplitter::SetPreview(bool on)
{
    if (on == IsPreviewOn())
        return;
    if (!on)
        share_ = EditorShare();
    ViewPlace->setVisible(on);
    if (on) {
        SetEditorShare(share_);
        Redraw();
    }
}

bool PreviewSplitter::IsPreviewOn() const
{
    return !ViewPlace->isHidden();
}

int PreviewSplitter::EditorShare() const
{
    const QList<int> widths = sizes();
    const int total = widths.value(0) + widths.value(1);
    if (!IsPreviewOn() || total <= 0)
        return share_;
    return std::clamp((widths[0] * 100 + total / 2) / total, 1, 99);
}

void PreviewSplitter::SetEditorShare(int percent)
{
    share_ = std::clamp(percent, 1, 99);
    setSizes({share_ * 100, (100 - share_) * 100});
}

void PreviewSplitter::ScheduleRedraw()
{
    if (IsPreviewOn())
        redrawTimer_->start();
}

void PreviewSplitter::Redraw()
{
    redrawTimer_->stop();
    const QString text = memo_->toPlainText();
    const QFont font = memo_->font();
    const std::u16string& html = builder_.Build(Utf16(text), std::size_t(memo_->textCursor().position()),
                                                {font.family().toStdU16String(), font.pointSize()});
    QString content = QString::fromStdU16String(html);
    // A UTF-16 unit takes at most nine characters percent-encoded: only a long page needs counting.
    if (content.size() * 9 > ContentLimit && content.toUtf8().toPercentEncoding().size() > ContentLimit)
        content = QString::fromStdU16String(ov::NoticeHtml(u"Страница слишком велика для просмотра"));
    scroll_ = View->page()->scrollPosition();
    View->setHtml(content);
}

// The new document starts at the top: it goes back to where the old one stood, then as little
// further as brings the caret's line into view. Only this program's own script does that, in a
// world of its own; the page's scripts stay off.
void PreviewSplitter::FollowCaret()
{
    const QString script = uR"(window.scrollTo(%1, %2);
var caret = document.getElementById('%3');
if (caret) {
    var box = caret.getBoundingClientRect();
    var line = box.height || 16;
    if (box.top < 0) window.scrollBy(0, box.top - line);
    else if (box.top + line > window.innerHeight) window.scrollBy(0, box.top + 2 * line - window.innerHeight);
})"_s.arg(scroll_.x()).arg(scroll_.y()).arg(QString::fromStdU16String(std::u16string(ov::CaretAnchor)));
    View->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld);
    emit redrawn();
}

void PreviewSplitter::OpenLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http"_s || scheme == u"https"_s)
        emit browse(url);
    else if (scheme == u"mailto"_s)
        opener_(url);
}
