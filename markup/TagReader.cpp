/*
 * Reads caret markup in one pass from left to right, recording positions in the original text
 * instead of copies. `Reader::Read` tries each caret as the start of a tag, `ReadTag` picks the
 * kind, and the reader for that kind fills the fields and reports problems. A callback gets each
 * tag and can stop the pass: `ReadMarkup` collects pieces that cover the whole text, while `TagAt`
 * stops at a position. Line breaks may fall inside a tag, so fields can contain them until
 * `FieldText` passes them to `JoinLines`.
 */
#include "markup/TagReader.h"

#include "editor/LineJoin.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace ov {

namespace {

// Means "not found" for a position and "test failed" for a count; as the largest size_t it cannot
// be a real value of either.
constexpr std::size_t None = std::u16string_view::npos;

// Leaves characters outside A to Z as they are, so matching does not depend on the locale.
constexpr char16_t LowerAscii(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c;
}

constexpr bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

constexpr bool IsHexDigit(char16_t c)
{
    return IsDigit(c) || (LowerAscii(c) >= u'a' && LowerAscii(c) <= u'f');
}

// None of these is the start of another, so at most one can match at a position and their order
// does not matter.
constexpr std::array<std::string_view, 4> ImageFormats{"gif", "jpeg", "jpg", "png"};

// Borrows the text and the problem list, which must both outlive it. Problems are appended, so the
// callers start with an empty list.
class Reader {
public:
    Reader(std::u16string_view text, std::vector<Problem>& problems) : text_(text), problems_(problems) {}

    // Hands every tag, in text order, to `onTag` for as long as it returns true.
    template <class OnTag>
    void Read(OnTag onTag);

private:
    // NoTag leaves the caret as ordinary text and reading goes on; NotClosed ends the reading.
    enum class Outcome : std::uint8_t { NoTag, Tag, NotClosed };

    std::size_t Skip(std::size_t pos) const;
    char16_t Peek(std::size_t pos) const;
    std::size_t After(std::size_t pos, std::string_view word) const;
    bool NextField(std::size_t& pos, Span& field) const;
    template <class Test>
    std::size_t CountAll(Span span, Test test) const;
    // The test accepts every character, so None cannot come back; a span of nothing but line
    // breaks counts as empty.
    bool IsEmpty(Span span) const { return CountAll(span, [](char16_t) { return true; }) == 0; }
    bool IsNumber(Span span) const;
    // Line breaks between the digits are allowed. None is not 6 either, so a wrong character fails
    // the same comparison.
    bool IsColour(Span span) const { return CountAll(span, IsHexDigit) == 6; }
    bool IsOneOf(Span span, std::initializer_list<std::string_view> words) const;

    Outcome ReadTag(std::size_t caret, MarkupPiece& tag);
    Outcome ReadLink(std::size_t pos, MarkupPiece& tag);
    Outcome ReadNumbered(std::size_t pos, PieceKind kind, MarkupPiece& tag);
    Outcome ReadImage(std::size_t pos, MarkupPiece& tag);
    Outcome ReadRunningLine(std::size_t pos, MarkupPiece& tag);
    std::size_t ImageHead(std::size_t pos, TagFields& fields) const;
    bool OpensImageNumber(std::size_t pos) const;
    bool SplitSettings(Span settings, TagFields& fields) const;
    void CheckSettings(const MarkupPiece& tag);
    void Report(ProblemKind kind, Span field, const MarkupPiece& tag);

    std::u16string_view text_;
    std::vector<Problem>& problems_;
};

template <class OnTag>
void Reader::Read(OnTag onTag)
{
    std::size_t caret = text_.find(u'^');
    while (caret != None) {
        // The span starts out empty at the caret; the readers move only its end.
        MarkupPiece tag{PieceKind::Text, {caret, caret}, {}};
        const Outcome outcome = ReadTag(caret, tag);
        // No caret is left to close the tag, so the problem runs to the end of the text: "^u:abc"
        // is marked from 0 to 6.
        if (outcome == Outcome::NotClosed) {
            problems_.push_back({ProblemKind::NotClosed, {caret, text_.size()}});
            return;
        }
        if (outcome == Outcome::NoTag) {
            // Only this caret is passed over, so a tag can start at the very next one. In "2^3
            // ^br^" the caret at 1 opens nothing, and the one at 4 opens the tag from 4 to 8.
            caret = text_.find(u'^', caret + 1);
            continue;
        }
        if (!onTag(tag))
            return;
        // The closing caret belongs to the tag and does not open another: "^br^br^" is one tag,
        // from 0 to 4, followed by the text "br^".
        caret = text_.find(u'^', tag.span.end);
    }
}

// The first position at or after `pos` that holds no line break.
std::size_t Reader::Skip(std::size_t pos) const
{
    while (pos < text_.size() && IsLineBreak(text_[pos]))
        ++pos;
    return pos;
}

// The character at `pos` or after the line breaks there; 0 at the end of the text.
char16_t Reader::Peek(std::size_t pos) const
{
    pos = Skip(pos);
    // The 0 is neither a digit, a colon nor a caret, so callers need no separate test for the end
    // of the text.
    return pos < text_.size() ? text_[pos] : u'\0';
}

// Where `word` (lower-case ASCII) ends when it stands at `pos` in any ASCII case, line breaks
// allowed between its letters; None when it does not stand there.
std::size_t Reader::After(std::size_t pos, std::string_view word) const
{
    for (const char letter : word) {
        // Breaks are skipped before a letter but not after the last one, so the result lies
        // directly behind the word and any breaks there fall to what follows.
        pos = Skip(pos);
        if (pos == text_.size() || LowerAscii(text_[pos]) != char16_t(letter))
            return None;
        ++pos;
    }
    return pos;
}

// The field from `pos` up to the next caret; `pos` moves past that caret. False when no caret
// is left, so the tag is not closed.
bool Reader::NextField(std::size_t& pos, Span& field) const
{
    const std::size_t caret = text_.find(u'^', pos);
    if (caret == None)
        return false;
    // The field excludes its caret and is empty when the caret stands at `pos` itself. On failure
    // neither argument is changed.
    field = {pos, caret};
    pos = caret + 1;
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
    // An empty span counts 0 and a wrong character gives None, so both must be ruled out: "12"
    // with a break inside is a number, "" and "1x" are not.
    return digits != 0 && digits != None;
}

bool Reader::IsOneOf(Span span, std::initializer_list<std::string_view> words) const
{
    return std::any_of(words.begin(), words.end(), [&](std::string_view word) {
        // The search is not bounded by the span, but the colon or caret at its end stops it, as no
        // word given here contains either. The word must also fill the span: "lefty" is not
        // "left".
        const std::size_t end = After(span.begin, word);
        return end != None && Skip(end) >= span.end;
    });
}

Reader::Outcome Reader::ReadTag(std::size_t caret, MarkupPiece& tag)
{
    const std::size_t start = caret + 1;
    if (const std::size_t pos = After(start, "url^"); pos != None)
        return ReadLink(pos, tag);
    // Must come before the single "r" below, which would take the start of "^run:", find "u" where
    // a digit should be and refuse the tag.
    if (const std::size_t pos = After(start, "run:"); pos != None)
        return ReadRunningLine(pos, tag);
    if (const std::size_t pos = After(start, "br^"); pos != None) {
        tag.kind = PieceKind::LineBreak;
        tag.span.end = pos;
        return Outcome::Tag;
    }
    // For "^u:ann^" the login is 3 to 6 and the tag ends at 7.
    if (std::size_t pos = After(start, "u:"); pos != None) {
        tag.kind = PieceKind::UserLink;
        if (!NextField(pos, tag.fields[Field::Login]))
            return Outcome::NotClosed;
        tag.span.end = pos;
        return Outcome::Tag;
    }
    // The answer is final even when it is NoTag; no image format starts with "r" or "f", so no
    // image is lost by it.
    if (const std::size_t pos = After(start, "r"); pos != None)
        return ReadNumbered(pos, PieceKind::RubricLink, tag);
    if (const std::size_t pos = After(start, "f"); pos != None)
        return ReadNumbered(pos, PieceKind::FileLink, tag);
    return ReadImage(start, tag);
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
    // A cursor of its own for the title, so that when no title follows, `pos` still stands behind
    // the second field.
    std::size_t titleEnd = pos;
    const std::size_t idStart = ImageHead(second.begin, fields);
    // "^url^a^gif7^t^" is an image link with id "7" and title "t", ending at 14. Without the final
    // "t^" it is a link with the text "gif7", ending at 12.
    if (idStart != None && NextField(titleEnd, fields[Field::Title])) {
        tag.kind = PieceKind::ImageLink;
        fields[Field::Id] = {idStart, second.end};
        tag.span.end = titleEnd;
    } else {
        tag.kind = PieceKind::Link;
        // ImageHead may have filled these before the title turned out to be missing; a plain link
        // must not carry them.
        fields[Field::Format] = fields[Field::Mark] = {};
        fields[Field::Text] = second;
        tag.span.end = pos;
    }
    // The checks wait until the tag's end is known, because `Report` marks the whole tag when a
    // field is empty.
    if (IsEmpty(address))
        Report(ProblemKind::NoAddress, address, tag);
    if (tag.kind == PieceKind::Link && IsEmpty(second))
        Report(ProblemKind::NoLinkText, second, tag);
    if (tag.kind == PieceKind::ImageLink && IsEmpty(fields[Field::Id]))
        Report(ProblemKind::NoImageNumber, fields[Field::Id], tag);
    return Outcome::Tag;
}

// After "^r" or "^f": opens a tag only when a digit or the closing caret follows.
Reader::Outcome Reader::ReadNumbered(std::size_t pos, PieceKind kind, MarkupPiece& tag)
{
    const char16_t next = Peek(pos);
    // Keeps ordinary words as text: "^rate" opens nothing, while "^r^" is a tag whose missing
    // number is reported.
    if (!IsDigit(next) && next != u'^')
        return Outcome::NoTag;
    tag.kind = kind;
    // Past the test above the tag counts as begun, so "^r12" without a closing caret is an
    // unclosed tag and not text.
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
    const std::size_t idStart = ImageHead(pos, fields);
    if (idStart == None)
        return Outcome::NoTag;
    // In "^gifo12:64^cat^" the format is 1 to 4, the mark 4 to 5, the id 5 to 7, the width 8 to 10
    // and the title 11 to 14; the tag ends at 15.
    Span body;
    pos = idStart;
    if (!NextField(pos, body) || !NextField(pos, fields[Field::Title]))
        return Outcome::NotClosed;
    tag.span.end = pos;
    // Cutting the text only at its end keeps positions unchanged and stops the search before the
    // title, where a colon is ordinary text.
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

// A format word and the original-size mark at `pos`, followed by a digit, ":" or a caret: fills
// the format and mark and gives where the number starts, or None.
std::size_t Reader::ImageHead(std::size_t pos, TagFields& fields) const
{
    for (const std::string_view format : ImageFormats) {
        const std::size_t formatEnd = After(pos, format);
        if (formatEnd == None)
            continue;
        const std::size_t markEnd = After(formatEnd, "o");
        // The "o" counts as the mark only if a number can start after it; otherwise the number has
        // to start right behind the format.
        const std::size_t idStart = markEnd != None && OpensImageNumber(markEnd) ? markEnd : formatEnd;
        // The loop need not go on, since no other format can match here.
        if (!OpensImageNumber(idStart))
            return None;
        fields[Field::Format] = {pos, formatEnd};
        // Empty when there is no mark, which is how `ImageFieldsOf` tells the two apart.
        fields[Field::Mark] = {formatEnd, idStart};
        return idStart;
    }
    return None;
}

bool Reader::OpensImageNumber(std::size_t pos) const
{
    const char16_t next = Peek(pos);
    return IsDigit(next) || next == u':' || next == u'^';
}

// After "^run:": the settings up to a caret, then the text up to the closing caret.
Reader::Outcome Reader::ReadRunningLine(std::size_t pos, MarkupPiece& tag)
{
    Span settings;
    tag.kind = PieceKind::RunningLine;
    if (!NextField(pos, settings) || !NextField(pos, tag.fields[Field::Text]))
        return Outcome::NotClosed;
    tag.span.end = pos;
    // Wrong settings are reported but the tag still stands. The single settings are checked only
    // when there are five, or one missing colon would bring a string of follow-up problems.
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
    // Ends at the settings' caret, so colons in the running text are not counted; positions stay
    // those of the full text.
    const std::u16string_view inside = text_.substr(0, settings.end);
    std::size_t from = settings.begin;
    std::size_t slot = Field::Kind;
    std::size_t colon = inside.find(u':', from);
    // Steps from slot to slot, so Kind to TextColour must stay consecutive and in the order they
    // are written in the tag.
    while (slot < Field::TextColour && colon != None) {
        fields[slot++] = {from, colon};
        from = colon + 1;
        colon = inside.find(u':', from);
    }
    fields[slot] = {from, settings.end};
    // "a:b:c" stops at the direction and is too short. "a:b:c:d:e:f" reaches the text colour,
    // which becomes "e:f", but the fifth colon left over makes it too long.
    const bool five = slot == Field::TextColour && colon == None;
    while (slot < Field::TextColour)
        fields[++slot] = {settings.end, settings.end};
    return five;
}

void Reader::CheckSettings(const MarkupPiece& tag)
{
    // The checks are independent, so one tag can report several problems, in the order of its
    // settings.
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
    // An empty field has nothing to underline, and one holding only line breaks is treated the
    // same way.
    problems_.push_back({kind, IsEmpty(field) ? tag.span : field});
}

void AddText(std::vector<MarkupPiece>& pieces, std::size_t begin, std::size_t end)
{
    // Adjacent tags, or a tag at the very start or end, leave no empty text piece between or
    // around them.
    if (begin < end)
        pieces.push_back({PieceKind::Text, {begin, end}, {}});
}

} // namespace

std::u16string_view ProblemMessage(ProblemKind kind)
{
    // There is no default case, so a compiler can warn when a new kind has no message. The views
    // point at literals and stay valid for the whole run.
    switch (kind) {
    case ProblemKind::NotClosed: return u"Тег не закрыт";
    case ProblemKind::NoAddress: return u"Нет адреса ссылки";
    case ProblemKind::NoLinkText: return u"Нет текста ссылки";
    case ProblemKind::NoImageNumber: return u"Нет номера рисунка";
    case ProblemKind::RubricNotNumber: return u"Номер рубрики не число";
    case ProblemKind::FileNotNumber: return u"Номер файла не число";
    case ProblemKind::WidthNotNumber: return u"Ширина рисунка не число";
    case ProblemKind::RunFieldCount:
        return u"После run: нужны тип, фон, направление, продолжительность и цвет текста";
    case ProblemKind::RunKind: return u"Тип бегущей строки не Alternate, Scroll или Slide";
    case ProblemKind::RunBackground: return u"Цвет фона не из шести шестнадцатеричных цифр";
    case ProblemKind::RunDirection: return u"Направление не left или right";
    case ProblemKind::RunDuration: return u"Продолжительность не число";
    case ProblemKind::RunTextColour: return u"Цвет текста не из шести шестнадцатеричных цифр";
    }
    return {};
}

Markup ReadMarkup(std::u16string_view text)
{
    Markup markup;
    ReadMarkup(text, markup);
    return markup;
}

void ReadMarkup(std::u16string_view text, Markup& markup)
{
    // Clearing keeps the vectors' memory, so passing the same Markup again for a changed text
    // saves allocations.
    markup.pieces.clear();
    markup.problems.clear();
    std::size_t textStart = 0;
    Reader(text, markup.problems).Read([&](const MarkupPiece& tag) {
        // The text before the tag goes in first, which keeps the pieces in order: "a^br^b" gives
        // text 0 to 1, a line break 1 to 5 and text 5 to 6.
        AddText(markup.pieces, textStart, tag.span.begin);
        markup.pieces.push_back(tag);
        textStart = tag.span.end;
        return true;
    });
    // Also takes in a tag that was never closed, which thus remains plain text.
    AddText(markup.pieces, textStart, text.size());
}

void ReadProblems(std::u16string_view text, std::vector<Problem>& problems)
{
    problems.clear();
    // Finds the same problems as `ReadMarkup` without building the pieces.
    Reader(text, problems).Read([](const MarkupPiece&) { return true; });
}

std::u16string FieldText(std::u16string_view text, Span span)
{
    // The span must come from this same text; substr throws if it begins beyond the end.
    return JoinLines(text.substr(span.begin, span.end - span.begin));
}

std::optional<MarkupPiece> TagAt(std::u16string_view text, std::size_t position)
{
    std::optional<MarkupPiece> found;
    std::vector<Problem> problems;
    Reader(text, problems).Read([&](const MarkupPiece& tag) {
        // A tag holds a position that is after its first caret and up to just behind its last. For
        // "a^br^b" these are 2 to 5, while 1 and 6 give nothing; between two adjacent tags the
        // first one wins.
        if (tag.span.end < position)
            return true;
        if (tag.span.begin < position)
            found = tag;
        // Tags come in text order, so later ones start further on and reading can stop.
        return false;
    });
    return found;
}

ImageFields ImageFieldsOf(std::u16string_view text, const MarkupPiece& tag)
{
    const auto field = [&](Field::Slot slot) { return FieldText(text, tag.fields[slot]); };
    const Span mark = tag.fields[Field::Mark];
    // The mark becomes a flag: any length means it was there.
    return {field(Field::Format), mark.end > mark.begin, field(Field::Id), field(Field::Title)};
}

RunningLineFields RunningLineFieldsOf(std::u16string_view text, const MarkupPiece& tag)
{
    const auto field = [&](Field::Slot slot) { return FieldText(text, tag.fields[slot]); };
    // The values are matched to the struct's members by position, so the two orders must agree.
    return {field(Field::Kind),     field(Field::Background), field(Field::Direction),
            field(Field::Duration), field(Field::TextColour), field(Field::Text)};
}

std::optional<Rgb> RgbOfCode(std::u16string_view code)
{
    // Unlike the reader's colour check this allows no line breaks, so a code from the text should
    // come through `FieldText`.
    if (code.size() != 6 || !std::all_of(code.begin(), code.end(), IsHexDigit))
        return std::nullopt;
    const auto part = [&](std::size_t at) {
        const auto digit = [](char16_t c) { return IsDigit(c) ? c - u'0' : LowerAscii(c) - u'a' + 10; };
        // Two digits make one byte: "ff8000" gives 15 * 16 + 15 = 255, then 128, then 0.
        return std::uint8_t(digit(code[at]) * 16 + digit(code[at + 1]));
    };
    return Rgb{part(0), part(2), part(4)};
}

// Writes the tag from its fields alone, through the same builders the dialogs use, so line breaks
// inside its fixed words are not carried over.
std::u16string RebuildTag(std::u16string_view text, const MarkupPiece& tag)
{
    const auto field = [&](Field::Slot slot) { return FieldText(text, tag.fields[slot]); };
    switch (tag.kind) {
    case PieceKind::LineBreak: return LineBreakTag();
    case PieceKind::Link: return LinkTag(field(Field::Address), field(Field::Text));
    case PieceKind::UserLink: return UserLinkTag(field(Field::Login));
    case PieceKind::RubricLink: return RubricLinkTag(field(Field::Id));
    case PieceKind::FileLink: return FileLinkTag(field(Field::Id));
    case PieceKind::Image: return ImageTag(ImageFieldsOf(text, tag));
    case PieceKind::SizedImage: return SizedImageTag(ImageFieldsOf(text, tag), field(Field::Width));
    case PieceKind::ImageLink: return ImageLinkTag(field(Field::Address), ImageFieldsOf(text, tag));
    case PieceKind::RunningLine: return RunningLineTag(RunningLineFieldsOf(text, tag));
    case PieceKind::Text: break;
    }
    // Plain text has no fields to rebuild from and is returned with its lines joined.
    return FieldText(text, tag.span);
}

} // namespace ov
