#include "preview/PreviewPane.h"

#include "widgets/LateEmbed.h"
#include "editor/TMemo.h"
#include "widgets/Utf16.h"
#include "widgets/WebEngine.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Replaces `removed` parts of the shown page from the part `from` on by the parts whose inner
// HTML `inner` holds: as many as there are of both keep their elements, which keep their laid-out
// height, and the rest are removed or added after them.
constexpr char16_t PartsScript[] = uR"((function(from, removed, inner) {
    var parts = document.body.children;
    for (var i = inner.length; i < removed; ++i)
        parts[from + inner.length].remove();
    for (var i = 0; i < inner.length; ++i) {
        if (i >= removed) {
            var part = document.createElement('div');
            part.className = 'part';
            document.body.insertBefore(part, parts[from + i] || null);
        }
        parts[from + i].innerHTML = inner[i];
    }
})(%1, %2, %3);
)";

std::u16string_view Piece(const std::u16string& html, ov::Span span)
{
    return std::u16string_view(html).substr(span.begin, span.end - span.begin);
}

// The parts at either end that two documents share, as [leading, trailing] counts.
std::pair<std::size_t, std::size_t> SharedParts(const std::u16string& oldHtml, const std::vector<ov::Span>& oldParts,
                                                const std::u16string& newHtml, const std::vector<ov::Span>& newParts)
{
    const std::size_t common = std::min(oldParts.size(), newParts.size());
    const auto same = [&](std::size_t oldPart, std::size_t newPart) {
        return Piece(oldHtml, oldParts[oldPart]) == Piece(newHtml, newParts[newPart]);
    };
    std::size_t leading = 0;
    while (leading < common && same(leading, leading))
        ++leading;
    std::size_t trailing = 0;
    while (trailing < common - leading && same(oldParts.size() - 1 - trailing, newParts.size() - 1 - trailing))
        ++trailing;
    return {leading, trailing};
}

} // namespace

PreviewSplitter::PreviewSplitter(TMemo* memo, QWidget* parent)
    : QSplitter(Qt::Horizontal, parent)
    , memo_(memo)
    , redrawTimer_(new QTimer(this))
{
    setObjectName(u"PreviewSplitter"_s);
    setChildrenCollapsible(false);
    addWidget(memo);
    ViewPlace = new LateEmbed([this](WebEngine& engine) { return MakeView(engine); }, u"PreviewView"_s, this);
    addWidget(ViewPlace);
    ViewPlace->hide();
    redrawTimer_->setSingleShot(true);
    redrawTimer_->setInterval(RedrawDelay);
    connect(redrawTimer_, &QTimer::timeout, this, &PreviewSplitter::Redraw);
    connect(memo, &QPlainTextEdit::textChanged, this, &PreviewSplitter::ScheduleRedraw);
    connect(memo, &QPlainTextEdit::cursorPositionChanged, this, &PreviewSplitter::ScheduleRedraw);
    connect(this, &QSplitter::splitterMoved, this, [this] { share_ = EditorShare(); });
}

PreviewSplitter::~PreviewSplitter()
{
    delete ViewPlace;
}

WebView* PreviewSplitter::View()
{
    return ViewPlace->View();
}

// A loaded document starts at the top: it goes back to where the old one stood.
WebView* PreviewSplitter::MakeView(WebEngine& engine)
{
    return engine.MakePreviewView(
        [this] { return served_; },
        {.loadStarted = [this] { pageReady_ = false; },
         .loadFinished =
             [this](bool ok) {
                 pageReady_ = ok;
                 FollowCaret(u"window.scrollTo(%1, %2);"_s.arg(scroll_.x()).arg(scroll_.y()));
             },
         .linkClicked = [this](const QUrl& url) { OpenLink(url); },
         .requestRefused = [this](const QUrl& url) { Refused += url; }});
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
    if (!UpdateParts(html, builder_.Parts()))
        ShowPage(QStringView(html).toUtf8());
    shown_ = html;
    shownParts_ = builder_.Parts();
}

void PreviewSplitter::ShowPage(const QByteArray& html)
{
    shownParts_.clear();
    pageReady_ = false;
    served_ = html;
    if (WebView* view = View()) {
        scroll_ = view->ScrollPosition();
        view->Load(PreviewPageUrl());
    }
}

// A long page changes in place, part by part, where its head is the same as the shown one's and
// the new parts are few: loading it whole takes the engine far longer. The shown page keeps its
// scroll position.
bool PreviewSplitter::UpdateParts(const std::u16string& html, const std::vector<ov::Span>& parts)
{
    if (!pageReady_ || parts.empty() || shownParts_.empty()
        || std::u16string_view(html).substr(0, parts[0].begin)
               != std::u16string_view(shown_).substr(0, shownParts_[0].begin))
        return false;
    const auto [leading, trailing] = SharedParts(shown_, shownParts_, html, parts);
    QJsonArray inner;
    std::size_t size = 0;
    for (std::size_t part = leading; part < parts.size() - trailing; ++part) {
        const std::u16string_view piece = Piece(html, parts[part]);
        inner.append(QStringView(piece.data(), qsizetype(piece.size())).toString());
        size += piece.size();
    }
    if (size > html.size() / 4)
        return false;
    FollowCaret(QString::fromStdU16String(PartsScript)
                    .arg(QString::number(leading), QString::number(shownParts_.size() - trailing - leading),
                         QString::fromUtf8(QJsonDocument(inner).toJson(QJsonDocument::Compact))));
    return true;
}

// After `change` to the document, the view moves as little as brings the caret's line into view.
// The caret's part is laid out for that even while out of view, where its height is only guessed.
// Only this program's own script does that, in a world of its own; the page's scripts stay off.
void PreviewSplitter::FollowCaret(const QString& change)
{
    const QString script = change + uR"(
var caret = document.getElementById('%1');
var part = caret && caret.closest('.part');
if (part) part.classList.add('caret-part');
if (caret) {
    var box = caret.getBoundingClientRect();
    var line = box.height || 16;
    if (box.top < 0) window.scrollBy(0, box.top - line);
    else if (box.top + line > window.innerHeight) window.scrollBy(0, box.top + 2 * line - window.innerHeight);
}
if (part) part.classList.remove('caret-part');)"_s.arg(QString::fromStdU16String(std::u16string(ov::CaretAnchor)));
    if (WebView* view = View())
        view->RunScript(script, [this] { emit redrawn(); });
}

void PreviewSplitter::OpenLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http"_s || scheme == u"https"_s)
        emit browse(url);
    else if (scheme == u"mailto"_s)
        emit mail(url);
}
