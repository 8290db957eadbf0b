#include "spelling/ShownWords.h"

#include "markup/AsciiChars.h"
#include "text/LineJoin.h"

#include <algorithm>
#include <optional>

namespace ov {

namespace {

constexpr bool IsCyrillic(char16_t c)
{
    return c >= 0x400 && c <= 0x4FF;
}

constexpr bool IsLatin(char16_t c)
{
    const char16_t lower = LowerAscii(c);
    return (lower >= u'a' && lower <= u'z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

constexpr bool IsLetter(char16_t c)
{
    return IsCyrillic(c) || IsLatin(c);
}

// What makes a word that is not checked: a digit or an underscore joined to letters.
constexpr bool IsWordMark(char16_t c)
{
    return IsDigit(c) || c == u'_';
}

constexpr bool IsWordChar(char16_t c)
{
    return IsLetter(c) || IsWordMark(c);
}

// Joins the letters on either side of it into one word.
constexpr bool IsJoiner(char16_t c)
{
    return c == u'-' || c == u'\'' || c == u'\u2019' || c == u'\u2011';
}

constexpr bool IsSpace(char16_t c)
{
    return c <= u' ' || c == u'\u00A0' || (c >= u'\u2000' && c <= u'\u200B') || c == u'\u202F' || c == u'\u3000';
}

bool StartsWithNoCase(std::u16string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size()
        && std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char a, char16_t b) { return char16_t(a) == LowerAscii(b); });
}

// An address, a mail address or a domain name: a dot with a letter or digit on either side, in
// Latin letters (between Cyrillic words it more likely ends a sentence whose line the site joined
// to the next).
bool IsAddress(std::u16string_view chunk)
{
    if (chunk.find(u"://") != chunk.npos || chunk.find(u'@') != chunk.npos || StartsWithNoCase(chunk, "www."))
        return true;
    if (std::any_of(chunk.begin(), chunk.end(), IsCyrillic))
        return false;
    for (std::size_t i = 1; i + 1 < chunk.size(); ++i)
        if (chunk[i] == u'.' && IsWordChar(chunk[i - 1]) && IsWordChar(chunk[i + 1]))
            return true;
    return false;
}

// The shown text of a stretch with its line breaks taken out, and where each character stands.
struct JoinedStretch {
    std::u16string text;
    std::vector<std::size_t> at;

    JoinedStretch(std::u16string_view page, Span stretch)
    {
        for (std::size_t i = stretch.begin; i < stretch.end; ++i) {
            if (IsLineBreak(page[i]))
                continue;
            text.push_back(page[i]);
            at.push_back(i);
        }
    }
    Span SpanOf(std::size_t from, std::size_t to) const { return {at[from], at[to - 1] + 1}; }
};

// Hands out the word [from, to) of `joined`, or its parts between hyphens when it mixes alphabets.
void HandOut(const JoinedStretch& joined, std::size_t from, std::size_t to,
             const std::function<void(const ShownWord&)>& onWord, bool whole = true)
{
    const std::u16string_view word = std::u16string_view(joined.text).substr(from, to - from);
    if (word.size() < 2 || std::any_of(word.begin(), word.end(), IsWordMark))
        return;
    const Alphabet alphabet = AlphabetOf(word);
    const std::size_t hyphen = word.find(u'-');
    if (alphabet == Alphabet::Mixed && whole && hyphen != word.npos) {
        std::size_t part = from;
        for (std::size_t i = from; i <= to; ++i) {
            if (i == to || joined.text[i] == u'-') {
                HandOut(joined, part, i, onWord, false);
                part = i + 1;
            }
        }
        return;
    }
    onWord({joined.SpanOf(from, to), word, alphabet});
}

// The words of one run of characters between spaces.
void WordsOfChunk(const JoinedStretch& joined, std::size_t from, std::size_t to,
                  const std::function<void(const ShownWord&)>& onWord)
{
    const std::u16string_view text = joined.text;
    std::size_t i = from;
    while (i < to) {
        if (!IsWordChar(text[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < to && (IsWordChar(text[i]) || (IsJoiner(text[i]) && i + 1 < to && IsWordChar(text[i + 1]))))
            ++i;
        HandOut(joined, start, i, onWord);
    }
}

// The problems' spans in text order, overlapping ones merged.
std::vector<Span> FlaggedSpans(const std::vector<Problem>& problems)
{
    std::vector<Span> spans;
    for (const Problem& problem : problems)
        spans.push_back(problem.span);
    std::sort(spans.begin(), spans.end(), [](Span a, Span b) { return a.begin < b.begin; });
    std::vector<Span> merged;
    for (const Span& span : spans) {
        if (!merged.empty() && span.begin <= merged.back().end)
            merged.back().end = std::max(merged.back().end, span.end);
        else
            merged.push_back(span);
    }
    return merged;
}

// The field of a tag that the site shows as text, if it has one.
std::optional<Span> ShownField(const MarkupPiece& piece)
{
    switch (piece.kind) {
    case PieceKind::Link:
    case PieceKind::RunningLine: return piece.fields[Field::Text];
    case PieceKind::Image:
    case PieceKind::SizedImage:
    case PieceKind::ImageLink: return piece.fields[Field::Title];
    default: return std::nullopt;
    }
}

// The first of the flagged spans that ends after `at`.
std::vector<Span>::const_iterator FlaggedAfter(const std::vector<Span>& flagged, std::size_t at)
{
    return std::lower_bound(flagged.begin(), flagged.end(), at, [](Span f, std::size_t pos) { return f.end <= pos; });
}

// Adds `span` less the flagged spans to `shown`.
void AddUnflagged(Span span, const std::vector<Span>& flagged, std::vector<Span>& shown)
{
    auto next = FlaggedAfter(flagged, span.begin);
    std::size_t from = span.begin;
    for (; next != flagged.end() && next->begin < span.end; ++next) {
        if (next->begin > from)
            shown.push_back({from, next->begin});
        from = std::max(from, next->end);
    }
    if (from < span.end)
        shown.push_back({from, span.end});
}

// The part of `stretch` that holds every word reaching into `range`: widened from `range` to the
// spaces around it, which no word crosses (a line break is no space: the site joins the lines), so
// that its words are those the whole stretch has there.
std::optional<Span> Around(std::u16string_view text, Span stretch, Span range)
{
    std::size_t begin = std::max(stretch.begin, range.begin);
    std::size_t end = std::min(stretch.end, range.end);
    if (begin > end || (begin == end && range.begin != range.end))
        return std::nullopt;
    const auto parts = [&](std::size_t at) { return IsSpace(text[at]) && !IsLineBreak(text[at]); };
    while (begin > stretch.begin && !parts(begin - 1))
        --begin;
    while (end < stretch.end && !parts(end))
        ++end;
    return Span{begin, end};
}

} // namespace

Alphabet AlphabetOf(std::u16string_view word)
{
    const bool cyrillic = std::any_of(word.begin(), word.end(), IsCyrillic);
    const bool latin = std::any_of(word.begin(), word.end(), IsLatin);
    return cyrillic && latin ? Alphabet::Mixed : cyrillic ? Alphabet::Cyrillic : Alphabet::Latin;
}

// The page is read twice, for its problems and then tag by tag: its pieces are never kept, so
// that a check of a 50 MB page does not build (and free) a vector of a gigabyte, whose mapping
// and unmapping would hold up every other thread's allocations.
std::vector<Span> ShownStretches(std::u16string_view text)
{
    std::vector<Problem> problems;
    ReadProblems(text, problems);
    const std::vector<Span> flagged = FlaggedSpans(problems);
    std::vector<Span> shown;
    std::size_t textStart = 0;
    ReadTags(text, [&](const MarkupPiece& tag) {
        AddUnflagged({textStart, tag.span.begin}, flagged, shown);
        textStart = tag.span.end;
        const std::optional<Span> field = ShownField(tag);
        const auto next = FlaggedAfter(flagged, tag.span.begin);
        if (field && !(next != flagged.end() && next->begin < tag.span.end))
            shown.push_back(*field);
    });
    AddUnflagged({textStart, text.size()}, flagged, shown);
    return shown;
}

void ForEachWord(std::u16string_view text, Span stretch, const std::function<void(const ShownWord&)>& onWord)
{
    const JoinedStretch joined(text, stretch);
    const std::u16string_view shown = joined.text;
    std::size_t i = 0;
    while (i < shown.size()) {
        while (i < shown.size() && IsSpace(shown[i]))
            ++i;
        const std::size_t start = i;
        while (i < shown.size() && !IsSpace(shown[i]))
            ++i;
        if (start < i && !IsAddress(shown.substr(start, i - start)))
            WordsOfChunk(joined, start, i, onWord);
    }
}

void ForEachPageWord(std::u16string_view text, const std::vector<Span>& stretches, Span first,
                     const std::function<bool(const ShownWord&)>& onWord, const std::function<void()>& firstDone)
{
    bool go = true;
    const auto handOut = [&](const ShownWord& word) {
        go = go && onWord(word);
    };
    const auto from = std::lower_bound(stretches.begin(), stretches.end(), first.begin,
                                       [](Span s, std::size_t at) { return s.end < at; });
    for (auto s = from; go && s != stretches.end() && s->begin <= first.end; ++s) {
        if (const std::optional<Span> part = Around(text, *s, first))
            ForEachWord(text, *part, handOut);
    }
    if (!go)
        return;
    firstDone();
    for (const Span& stretch : stretches) {
        const std::optional<Span> done = Around(text, stretch, first);
        ForEachWord(text, stretch, [&](const ShownWord& word) {
            if (!done || word.span.begin < done->begin || word.span.end > done->end)
                handOut(word);
        });
        if (!go)
            return;
    }
}

} // namespace ov
