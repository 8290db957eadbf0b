#include "markup/PageHtml.h"

#include "markup/AsciiChars.h"
#include "markup/TagReader.h"
#include "text/LineJoin.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <vector>

namespace ov {

namespace {

// No script may run and nothing may load; inline styles are the page's only outside matter.
constexpr std::u16string_view Head =
    u"<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
    u"<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
    u"style-src 'unsafe-inline'; form-action 'none'; base-uri 'none'\">"
    u"<style>"
    u"body{margin:4px;overflow-wrap:anywhere}"
    u"a,.ref{color:#0000EE;text-decoration:underline}"
    u".nolink{color:#606060}"
    u".image{display:inline-block;vertical-align:middle;box-sizing:border-box;width:96px;max-width:100%;"
    u"min-height:48px;border:1px dashed #808080;background:#F0F0F0;font:8pt sans-serif;text-align:center;"
    u"overflow:hidden}"
    u".part{content-visibility:auto;contain-intrinsic-size:auto 2000px}"
    // The preview lays out the part that holds the caret when it scrolls to it.
    u".caret-part{content-visibility:visible}"
    u".run{position:relative;overflow:hidden;white-space:nowrap}"
    u".run>span{position:relative;display:inline-block}"
    u".problem{color:#C00000;background:#FFE0E0;border:1px solid #C00000;font:8pt sans-serif;white-space:nowrap}"
    u"@keyframes ov-scroll{from{left:100%;transform:none}to{left:0;transform:translateX(-100%)}}"
    u"@keyframes ov-slide-left{from{left:100%}to{left:0}}"
    u"@keyframes ov-slide-right{from{left:0;transform:translateX(-100%)}"
    u"to{left:100%;transform:translateX(-100%)}}"
    u"@keyframes ov-alternate{from{left:0;transform:none}to{left:100%;transform:translateX(-100%)}}";

// A page of more characters than this is cut into parts of so many lines (see Writer::LineBreak).
constexpr std::size_t LongPage = 65536;
constexpr int LinesPerPart = 100;

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix)
{
    return text.size() >= prefix.size()
        && std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char16_t a, char16_t b) { return a == LowerAscii(b); });
}

bool EqualsNoCase(std::u16string_view text, std::u16string_view word)
{
    return text.size() == word.size() && StartsWithNoCase(text, word);
}

// The value of a field of digits, at most `limit`; `fallback` when it is not digits.
int NumberOr(std::u16string_view digits, int fallback, int limit)
{
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsDigit))
        return fallback;
    long long value = 0;
    for (const char16_t c : digits)
        value = std::min<long long>(value * 10 + (c - u'0'), limit);
    return int(value);
}

void AppendNumber(std::u16string& out, int value)
{
    std::array<char, 16> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    out.append(digits.data(), end);
}

// Characters of a value, safe both as element text and inside a double-quoted attribute; line
// breaks are left out, as Convert leaves them out.
void AppendEscaped(std::u16string& out, std::u16string_view value)
{
    for (const char16_t c : value) {
        switch (c) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        case u'"': out += u"&quot;"; break;
        case u'\'': out += u"&#39;"; break;
        default:
            if (!IsLineBreak(c))
                out += c;
        }
    }
}

// Something the body holds at an offset of the text besides the page: a problem's mark or the
// caret anchor.
struct Point {
    std::size_t offset;
    const Problem* problem; // null for the caret
};

class Writer {
public:
    Writer(std::u16string_view text, std::size_t caret, const Markup& markup, std::u16string& out,
           std::vector<Span>& parts);

    void Body();

private:
    void Piece(const MarkupPiece& piece);
    void Text(Span span);
    void PointsBefore(std::size_t end);
    void LineBreak();
    void OpenPart();
    void ClosePart();
    bool LineShowsSomething() const;
    void Escape(std::u16string_view value) { AppendEscaped(out_, value); }
    // Escaping leaves line breaks out, so a field goes straight from the text.
    void Field(const MarkupPiece& piece, ov::Field::Slot slot)
    {
        const Span span = piece.fields[slot];
        Escape(text_.substr(span.begin, span.end - span.begin));
    }
    std::u16string FieldOf(const MarkupPiece& piece, ov::Field::Slot slot) const
    {
        return FieldText(text_, piece.fields[slot]);
    }
    void Reference(std::u16string_view what, const MarkupPiece& piece, ov::Field::Slot slot);
    bool OpenLink(const std::u16string& address);
    void CloseLink(bool linked, const std::u16string& address);
    void Image(const MarkupPiece& piece);
    void RunningLine(const MarkupPiece& piece);
    void RunningLineStyle(const MarkupPiece& piece);

    std::u16string_view text_;
    const Markup& markup_;
    std::u16string& out_;
    std::vector<Span>& parts_;
    std::vector<Point> points_;
    std::size_t nextPoint_ = 0;
    bool cutParts_;
    int linesInPart_ = 0;
    std::size_t lineStart_ = 0; // where the output of the current line began
};

Writer::Writer(std::u16string_view text, std::size_t caret, const Markup& markup, std::u16string& out,
               std::vector<Span>& parts)
    : text_(text)
    , markup_(markup)
    , out_(out)
    , parts_(parts)
    , cutParts_(text.size() > LongPage)
    , lineStart_(out.size())
{
    points_.reserve(markup.problems.size() + 1);
    for (const Problem& problem : markup.problems)
        points_.push_back({problem.span.begin, &problem});
    points_.push_back({std::min(caret, text.size()), nullptr});
    std::stable_sort(points_.begin(), points_.end(),
                     [](const Point& a, const Point& b) { return a.offset < b.offset; });
}

void Writer::Body()
{
    if (cutParts_)
        OpenPart();
    for (const MarkupPiece& piece : markup_.pieces)
        Piece(piece);
    PointsBefore(std::numeric_limits<std::size_t>::max());
    if (cutParts_)
        ClosePart();
}

void Writer::OpenPart()
{
    out_ += u"<div class=\"part\">";
    parts_.push_back({out_.size(), out_.size()});
}

void Writer::ClosePart()
{
    parts_.back().end = out_.size();
    out_ += u"</div>";
}

void Writer::Piece(const MarkupPiece& piece)
{
    if (piece.kind == PieceKind::Text)
        return Text(piece.span);
    // Whatever stands inside a tag is shown before it, so the tag itself stays whole.
    PointsBefore(piece.span.end);
    switch (piece.kind) {
    case PieceKind::LineBreak: LineBreak(); break;
    case PieceKind::Link: {
        const std::u16string address = FieldOf(piece, ov::Field::Address);
        const bool linked = OpenLink(address);
        Field(piece, ov::Field::Text);
        CloseLink(linked, address);
        break;
    }
    case PieceKind::UserLink: Reference({}, piece, ov::Field::Login); break;
    case PieceKind::RubricLink: Reference(u"рубрика ", piece, ov::Field::Id); break;
    case PieceKind::FileLink: Reference(u"файл ", piece, ov::Field::Id); break;
    case PieceKind::Image:
    case PieceKind::SizedImage: Image(piece); break;
    case PieceKind::ImageLink: {
        const std::u16string address = FieldOf(piece, ov::Field::Address);
        const bool linked = OpenLink(address);
        Image(piece);
        CloseLink(linked, address);
        break;
    }
    case PieceKind::RunningLine: RunningLine(piece); break;
    case PieceKind::Text: break;
    }
}

// The body of a long page is cut into parts of about a hundred lines: the engine lays out and
// draws only the parts in view, so a page of megabytes shows as soon as one of a few kilobytes.
// Parts out of view count as a guessed height, so a short page, whose scroll position must stay
// put from one redraw to the next, is left whole. A part's end stands in for a break and ends the
// line as the break would; it takes the place of a break only after a line with something to
// show, since a part that ended in an empty line would lose it.
void Writer::LineBreak()
{
    if (cutParts_ && ++linesInPart_ >= LinesPerPart && LineShowsSomething()) {
        ClosePart();
        OpenPart();
        linesInPart_ = 0;
    } else {
        out_ += u"<br>";
    }
    lineStart_ = out_.size();
}

// Whether the output since the line began holds a character outside tags other than a blank.
bool Writer::LineShowsSomething() const
{
    bool inTag = false;
    for (std::size_t i = lineStart_; i < out_.size(); ++i) {
        const char16_t c = out_[i];
        if (c == u'<' || c == u'>')
            inTag = c == u'<';
        else if (!inTag && c != u' ' && c != u'\t')
            return true;
    }
    return false;
}

// Plain text, with the marks and the caret anchor at their very characters.
void Writer::Text(Span span)
{
    std::size_t from = span.begin;
    while (nextPoint_ < points_.size() && points_[nextPoint_].offset < span.end) {
        const std::size_t at = std::max(from, points_[nextPoint_].offset);
        Escape(text_.substr(from, at - from));
        from = at;
        PointsBefore(at + 1);
    }
    Escape(text_.substr(from, span.end - from));
}

void Writer::PointsBefore(std::size_t end)
{
    for (; nextPoint_ < points_.size() && points_[nextPoint_].offset < end; ++nextPoint_) {
        const Problem* problem = points_[nextPoint_].problem;
        if (!problem) {
            out_ += u"<span id=\"";
            out_ += CaretAnchor;
            out_ += u"\"></span>";
            continue;
        }
        out_ += u"<span class=\"problem\">\u26A0 ";
        Escape(ProblemMessage(*problem));
        out_ += u"</span>";
    }
}

// A user, rubric or file link: the site's own addresses are not known here, so it is shown as a
// link that says what it points to but goes nowhere.
void Writer::Reference(std::u16string_view what, const MarkupPiece& piece, ov::Field::Slot slot)
{
    out_ += u"<a class=\"ref\">";
    out_ += what;
    Field(piece, slot);
    out_ += u"</a>";
}

bool Writer::OpenLink(const std::u16string& address)
{
    if (!IsLinkAddress(address)) {
        out_ += u"<span class=\"nolink\">";
        return false;
    }
    out_ += u"<a href=\"";
    Escape(address);
    out_ += u"\">";
    return true;
}

// Closes what OpenLink opened; an address that is not made a link is shown after the content.
void Writer::CloseLink(bool linked, const std::u16string& address)
{
    if (linked) {
        out_ += u"</a>";
        return;
    }
    out_ += u" (";
    Escape(address);
    out_ += u")</span>";
}

// The site's images are not at hand: a box of the image's width, never wider than the pane, shows
// its format, number and title.
void Writer::Image(const MarkupPiece& piece)
{
    out_ += u"<span class=\"image\"";
    if (piece.kind == PieceKind::SizedImage) {
        out_ += u" style=\"width:";
        AppendNumber(out_, NumberOr(FieldOf(piece, ov::Field::Width), 96, 4000));
        out_ += u"px\"";
    }
    out_ += u">";
    Field(piece, ov::Field::Format);
    out_ += u' ';
    Field(piece, ov::Field::Id);
    out_ += u"<br>";
    Field(piece, ov::Field::Title);
    out_ += u"</span>";
}

void Writer::RunningLine(const MarkupPiece& piece)
{
    out_ += u"<div class=\"run\" style=\"";
    for (const auto& [property, slot] : {std::pair{u"background:#", ov::Field::Background},
                                         std::pair{u"color:#", ov::Field::TextColour}}) {
        const std::u16string code = FieldOf(piece, slot);
        if (IsColourCode(code)) {
            out_ += property;
            out_ += code;
            out_ += u';';
        }
    }
    out_ += u"\"><span style=\"";
    RunningLineStyle(piece);
    out_ += u"\">";
    Field(piece, ov::Field::Text);
    out_ += u"</span></div>";
    lineStart_ = out_.size(); // a break right after the block makes an empty line
}

// Scripts are off, so the line moves by a CSS animation: Scroll runs across again and again,
// Slide comes in once and stays, Alternate goes to and fro. The duration is the time of one pass
// in tenths of a second, between 1 and 30 seconds: a longer pass would crawl so slowly that a
// line entering from the edge would show no text for minutes.
void Writer::RunningLineStyle(const MarkupPiece& piece)
{
    constexpr int MaxRunTenths = 300;
    const std::u16string kind = FieldOf(piece, ov::Field::Kind);
    const bool right = EqualsNoCase(FieldOf(piece, ov::Field::Direction), u"right");
    out_ += u"animation:";
    if (EqualsNoCase(kind, u"slide"))
        out_ += right ? u"ov-slide-right" : u"ov-slide-left";
    else
        out_ += EqualsNoCase(kind, u"alternate") ? u"ov-alternate" : u"ov-scroll";
    out_ += u' ';
    AppendNumber(out_, std::max(1, NumberOr(FieldOf(piece, ov::Field::Duration), 100, MaxRunTenths) / 10));
    out_ += u"s linear ";
    if (EqualsNoCase(kind, u"slide"))
        out_ += u"1 forwards";
    else if (EqualsNoCase(kind, u"alternate"))
        out_ += right ? u"infinite alternate" : u"infinite alternate-reverse";
    else
        out_ += right ? u"infinite reverse" : u"infinite normal";
}

// The editor's font face as a CSS string: only letters, digits, blanks, '-' and '_' pass.
void AppendFontRule(std::u16string& out, const PreviewFont& font)
{
    out += u"body{font-family:'";
    for (const char16_t c : font.family)
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u' '
            || c == u'-' || c == u'_' || (c >= 0x80 && !IsLineBreak(c)))
            out += c;
    out += u"',monospace;font-size:";
    AppendNumber(out, std::clamp(font.pointSize, 1, 200));
    out += u"pt}";
}

} // namespace

bool IsLinkAddress(std::u16string_view address)
{
    return StartsWithNoCase(address, u"http://") || StartsWithNoCase(address, u"https://")
        || StartsWithNoCase(address, u"mailto:");
}

std::u16string PageHtml(std::u16string_view text, std::size_t caret, const PreviewFont& font)
{
    return PageHtmlBuilder().Build(text, caret, font);
}

const std::u16string& PageHtmlBuilder::Build(std::u16string_view text, std::size_t caret, const PreviewFont& font)
{
    ReadMarkup(text, markup_);
    html_.clear();
    parts_.clear();
    html_.reserve(Head.size() + text.size() + text.size() / 4 + 256);
    html_ += Head;
    AppendFontRule(html_, font);
    html_ += u"</style></head><body>";
    Writer(text, caret, markup_, html_, parts_).Body();
    html_ += u"</body></html>";
    return html_;
}

} // namespace ov
