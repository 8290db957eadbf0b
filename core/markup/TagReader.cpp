#include "markup/TagReader.h"

#include "markup/AsciiChars.h"
#include "markup/Reader.h"
#include "text/LineJoin.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace ov {

namespace {

// Letters that make a tag word part of a longer word: ASCII, accented Latin, Greek and Cyrillic.
constexpr bool IsWordLetter(char16_t c)
{
    const char16_t lower = LowerAscii(c);
    return (lower >= u'a' && lower <= u'z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7)
        || (c >= 0x370 && c <= 0x52F);
}

constexpr bool IsCaret(char16_t c)
{
    return c == u'^';
}

constexpr bool IsColon(char16_t c)
{
    return c == u':';
}

constexpr bool OpensNumber(char16_t c)
{
    return IsDigit(c) || c == u'^';
}

constexpr bool OpensImageNumber(char16_t c)
{
    return IsDigit(c) || c == u':' || c == u'^';
}

constexpr std::array<std::string_view, 4> ImageFormats{"gif", "jpeg", "jpg", "png"};

} // namespace

namespace reading {

// The first `c` at or after `pos`; the search looks as far as it finds one, or to the end.
std::size_t Reader::Find(std::size_t pos, char16_t c)
{
    const std::size_t found = text_.find(c, pos);
    reach_ = std::max(reach_, found == None ? text_.size() : found);
    return found;
}

// The first position at or after `pos` that holds no line break.
std::size_t Reader::Skip(std::size_t pos)
{
    while (pos < text_.size() && IsLineBreak(text_[pos]))
        ++pos;
    reach_ = std::max(reach_, pos);
    return pos;
}

// Where `word` (lower-case ASCII) ends when it stands at `pos` in any ASCII case, line breaks
// allowed between its letters; None when it does not stand there.
std::size_t Reader::After(std::size_t pos, std::string_view word)
{
    for (const char letter : word) {
        pos = Skip(pos);
        if (pos == text_.size() || LowerAscii(text_[pos]) != char16_t(letter))
            return None;
        ++pos;
    }
    return pos;
}

Reader::Opening Reader::OpeningAt(std::size_t pos, bool (*opens)(char16_t))
{
    pos = Skip(pos);
    if (pos == text_.size())
        return Opening::End;
    if (opens(text_[pos]))
        return Opening::Opens;
    return IsWordLetter(text_[pos]) ? Opening::Letter : Opening::Wrong;
}

// Whether the tag is read on after its word: a wrong character makes it a near miss; the end of
// the text leaves it not closed unless it may close there.
bool Reader::Accept(Opening opening)
{
    nearMiss_ = opening == Opening::Wrong;
    if (opening != Opening::End)
        return true;
    closedAtEnd_ = closeAtEnd_;
    return closeAtEnd_;
}

// The field from `pos` up to the next caret; `pos` moves past that caret. False when no caret
// is left, so the tag is not closed, unless the field may run to the end of the text.
bool Reader::NextField(std::size_t& pos, Span& field)
{
    const std::size_t caret = Find(pos, u'^');
    if (caret != None) {
        field = {pos, caret};
        pos = caret + 1;
        return true;
    }
    if (!closeAtEnd_ && !nearMiss_)
        return false;
    closedAtEnd_ = true;
    field = {pos, text_.size()};
    pos = text_.size();
    return true;
}

// How many characters other than line breaks `span` holds, or None when one of them fails `test`.
template <class Test>
std::size_t Reader::CountAll(Span span, Test test) const
{
    std::size_t count = 0;
    for (std::size_t pos = span.begin; pos < span.end; ++pos) {
        if (IsLineBreak(text_[pos]))
            continue;
        if (!test(text_[pos]))
            return None;
        ++count;
    }
    return count;
}

bool Reader::IsNumber(Span span) const
{
    const std::size_t digits = CountAll(span, IsDigit);
    return digits != 0 && digits != None;
}

bool Reader::IsOneOf(Span span, std::initializer_list<std::string_view> words)
{
    return std::any_of(words.begin(), words.end(), [&](std::string_view word) {
        const std::size_t end = After(span.begin, word);
        return end != None && Skip(end) >= span.end;
    });
}

Reader::Outcome Reader::ReadTag(std::size_t caret, MarkupPiece& tag)
{
    nearMiss_ = closedAtEnd_ = false;
    tag.fields = {};
    const std::size_t start = caret + 1;
    bool found = false;
    const Outcome outcome = ReadWordTag(start, tag, found);
    return found ? outcome : ReadImage(start, tag);
}

// The tags that open with a word of their own: `found` tells whether one stands at `start`.
Reader::Outcome Reader::ReadWordTag(std::size_t start, MarkupPiece& tag, bool& found)
{
    struct Word {
        std::string_view text;
        bool (*opens)(char16_t);
        bool separated; // what opens the tag is a separator, not part of the first field
        PieceKind kind;
    };
    static constexpr std::array<Word, 6> words{{
        {"url", IsCaret, true, PieceKind::Link},
        {"run", IsColon, true, PieceKind::RunningLine},
        {"br", IsCaret, true, PieceKind::LineBreak},
        {"u", IsColon, true, PieceKind::UserLink},
        {"r", OpensNumber, false, PieceKind::RubricLink},
        {"f", OpensNumber, false, PieceKind::FileLink},
    }};
    for (const Word& word : words) {
        std::size_t pos = After(start, word.text);
        const Opening opening = pos == None ? Opening::Letter : OpeningAt(pos, word.opens);
        if (opening == Opening::Letter)
            continue;
        found = true;
        if (!Accept(opening))
            return Outcome::NotClosed;
        if (opening == Opening::Opens && word.separated)
            pos = Skip(pos) + 1;
        switch (word.kind) {
        case PieceKind::Link: return ReadLink(pos, tag);
        case PieceKind::RunningLine: return ReadRunningLine(pos, tag);
        case PieceKind::UserLink: return ReadUserLink(pos, tag);
        case PieceKind::LineBreak:
            tag.kind = PieceKind::LineBreak;
            tag.span.end = opening == Opening::End ? text_.size() : pos;
            return Outcome::Tag;
        default: return ReadNumbered(pos, word.kind, tag);
        }
    }
    return Outcome::NoTag;
}

// After "^url^": a link, or an image link when the second field is an image's format and number
// and a title follows it.
Reader::Outcome Reader::ReadLink(std::size_t pos, MarkupPiece& tag)
{
    Span address, second;
    if (!NextField(pos, address) || !NextField(pos, second))
        return Outcome::NotClosed;
    TagFields& fields = tag.fields;
    fields[Field::Address] = address;
    std::size_t titleEnd = pos;
    Opening opening = Opening::Letter;
    const std::size_t idStart = ImageHead(second.begin, fields, opening);
    if (opening == Opening::Opens && NextField(titleEnd, fields[Field::Title])) {
        tag.kind = PieceKind::ImageLink;
        fields[Field::Id] = {idStart, second.end};
        tag.span.end = titleEnd;
    } else {
        tag.kind = PieceKind::Link;
        fields[Field::Format] = fields[Field::Mark] = {};
        fields[Field::Text] = second;
        tag.span.end = pos;
    }
    if (IsEmpty(address))
        Report(ProblemKind::NoAddress, address, tag);
    if (tag.kind == PieceKind::Link && IsEmpty(second))
        Report(ProblemKind::NoLinkText, second, tag);
    if (tag.kind == PieceKind::ImageLink && IsEmpty(fields[Field::Id]))
        Report(ProblemKind::NoImageNumber, fields[Field::Id], tag);
    return Outcome::Tag;
}

Reader::Outcome Reader::ReadUserLink(std::size_t pos, MarkupPiece& tag)
{
    tag.kind = PieceKind::UserLink;
    if (!NextField(pos, tag.fields[Field::Login]))
        return Outcome::NotClosed;
    tag.span.end = pos;
    return Outcome::Tag;
}

// After "^r" or "^f": the number up to the closing caret.
Reader::Outcome Reader::ReadNumbered(std::size_t pos, PieceKind kind, MarkupPiece& tag)
{
    tag.kind = kind;
    if (!NextField(pos, tag.fields[Field::Id]))
        return Outcome::NotClosed;
    tag.span.end = pos;
    if (!IsNumber(tag.fields[Field::Id]))
        Report(kind == PieceKind::RubricLink ? ProblemKind::RubricNotNumber : ProblemKind::FileNotNumber,
               tag.fields[Field::Id], tag);
    return Outcome::Tag;
}

// An image or sized image: a format word, the mark, then the number (and ":" width) up to a caret.
Reader::Outcome Reader::ReadImage(std::size_t pos, MarkupPiece& tag)
{
    TagFields& fields = tag.fields;
    Opening opening = Opening::Letter;
    const std::size_t idStart = ImageHead(pos, fields, opening);
    if (opening == Opening::Letter)
        return Outcome::NoTag;
    if (!Accept(opening))
        return Outcome::NotClosed;
    Span body;
    pos = idStart;
    if (!NextField(pos, body) || !NextField(pos, fields[Field::Title]))
        return Outcome::NotClosed;
    tag.span.end = pos;
    const std::size_t colon = text_.substr(0, body.end).find(u':', idStart);
    tag.kind = colon == None ? PieceKind::Image : PieceKind::SizedImage;
    fields[Field::Id] = {idStart, colon == None ? body.end : colon};
    if (IsEmpty(fields[Field::Id]))
        Report(ProblemKind::NoImageNumber, fields[Field::Id], tag);
    if (colon != None) {
        fields[Field::Width] = {colon + 1, body.end};
        if (!IsNumber(fields[Field::Width]))
            Report(ProblemKind::WidthNotNumber, fields[Field::Width], tag);
    }
    return Outcome::Tag;
}

// A format word and the original-size mark at `pos`: fills the format and mark, gives where the
// number starts, and how the number opens there; Letter when no image word stands at `pos`.
std::size_t Reader::ImageHead(std::size_t pos, TagFields& fields, Opening& opening)
{
    for (const std::string_view format : ImageFormats) {
        const std::size_t formatEnd = After(pos, format);
        if (formatEnd == None)
            continue;
        const std::size_t markEnd = After(formatEnd, "o");
        const bool marked = markEnd != None && OpeningAt(markEnd, OpensImageNumber) != Opening::Letter;
        const std::size_t idStart = marked ? markEnd : formatEnd;
        opening = OpeningAt(idStart, OpensImageNumber);
        fields[Field::Format] = {pos, formatEnd};
        fields[Field::Mark] = {formatEnd, idStart};
        return idStart;
    }
    opening = Opening::Letter;
    return None;
}

// After "^run:": the settings up to a caret, then the text up to the closing caret.
Reader::Outcome Reader::ReadRunningLine(std::size_t pos, MarkupPiece& tag)
{
    Span settings;
    tag.kind = PieceKind::RunningLine;
    if (!NextField(pos, settings) || !NextField(pos, tag.fields[Field::Text]))
        return Outcome::NotClosed;
    tag.span.end = pos;
    if (SplitSettings(settings, tag.fields))
        CheckSettings(tag);
    else
        Report(ProblemKind::RunFieldCount, settings, tag);
    return Outcome::Tag;
}

// Cuts the settings at their colons into kind, background, direction, duration and text colour;
// the text colour takes whatever follows the fourth colon, and settings that are missing are
// empty at the end. True when there are exactly five.
bool Reader::SplitSettings(Span settings, TagFields& fields) const
{
    const std::u16string_view inside = text_.substr(0, settings.end);
    std::size_t from = settings.begin;
    std::size_t slot = Field::Kind;
    std::size_t colon = inside.find(u':', from);
    while (slot < Field::TextColour && colon != None) {
        fields[slot++] = {from, colon};
        from = colon + 1;
        colon = inside.find(u':', from);
    }
    fields[slot] = {from, settings.end};
    const bool five = slot == Field::TextColour && colon == None;
    while (slot < Field::TextColour)
        fields[++slot] = {settings.end, settings.end};
    return five;
}

void Reader::CheckSettings(const MarkupPiece& tag)
{
    const TagFields& fields = tag.fields;
    if (!IsOneOf(fields[Field::Kind], {"alternate", "scroll", "slide"}))
        Report(ProblemKind::RunKind, fields[Field::Kind], tag);
    if (!IsColour(fields[Field::Background]))
        Report(ProblemKind::RunBackground, fields[Field::Background], tag);
    if (!IsOneOf(fields[Field::Direction], {"left", "right"}))
        Report(ProblemKind::RunDirection, fields[Field::Direction], tag);
    if (!IsNumber(fields[Field::Duration]))
        Report(ProblemKind::RunDuration, fields[Field::Duration], tag);
    if (!IsColour(fields[Field::TextColour]))
        Report(ProblemKind::RunTextColour, fields[Field::TextColour], tag);
}

// A problem of one field: marked on the field, or on the whole tag when the field is empty.
void Reader::Report(ProblemKind kind, Span field, const MarkupPiece& tag)
{
    problems_.push_back({kind, IsEmpty(field) ? tag.span : field});
}

} // namespace reading

namespace {

using reading::None;
using reading::Reader;

void AddText(std::vector<MarkupPiece>& pieces, std::size_t begin, std::size_t end)
{
    if (begin < end)
        pieces.push_back({PieceKind::Text, {begin, end}, {}});
}

} // namespace

Markup ReadMarkup(std::u16string_view text)
{
    Markup markup;
    ReadMarkup(text, markup);
    return markup;
}

void ReadMarkup(std::u16string_view text, Markup& markup)
{
    markup.pieces.clear();
    markup.problems.clear();
    std::size_t textStart = 0;
    Reader(text, markup.problems).Read([&](const MarkupPiece& tag) {
        AddText(markup.pieces, textStart, tag.span.begin);
        markup.pieces.push_back(tag);
        textStart = tag.span.end;
        return true;
    });
    AddText(markup.pieces, textStart, text.size());
}

void ReadProblems(std::u16string_view text, std::vector<Problem>& problems)
{
    problems.clear();
    Reader(text, problems).Read([](const MarkupPiece&) { return true; });
}

void ReadTags(std::u16string_view text, const std::function<void(const MarkupPiece&)>& onTag)
{
    std::vector<Problem> problems;
    Reader(text, problems).Read([&](const MarkupPiece& tag) {
        onTag(tag);
        return true;
    });
}

void WalkSteps(std::u16string_view text, std::size_t from, std::vector<Problem>& problems,
               const std::function<bool(const ReadStep&)>& onStep)
{
    Reader(text, problems).Walk(from, [&](const ReadStep& step, const MarkupPiece*) { return onStep(step); });
}

std::optional<MarkupPiece> TagAt(std::u16string_view text, std::size_t position)
{
    std::optional<MarkupPiece> found;
    std::vector<Problem> problems;
    // A broken tag may overlap a whole one that begins after its caret; the whole one wins.
    Reader(text, problems, true).Read([&](const MarkupPiece& tag) {
        if (tag.span.begin >= position)
            return false;
        if (tag.span.end >= position && (!found || (found->broken && !tag.broken)))
            found = tag;
        return !found || found->broken;
    });
    return found;
}

} // namespace ov
