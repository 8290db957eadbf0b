/*
 * Finds and replaces text by trying positions one after another and comparing character by
 * character. MatchesAt alone decides whether a match stands at a position, so the single search
 * and Replace All agree. ReplaceAllPlan goes over the matches twice: the constructor counts them
 * and notes the stretch they cover, then Write fills a buffer that must have room for NewLength
 * characters.
 */
#include "search/Search.h"

#include <algorithm>

namespace ov {

namespace {

// The lower-case form of the letters that have one in Latin and in Cyrillic; other characters
// are their own.
char16_t Fold(char16_t c)
{
    // Capitals here lie 0x20 below their small letters; 0x00D7 is the multiplication sign, which
    // sits among the letters.
    if ((c >= u'A' && c <= u'Z') || (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7) || (c >= 0x0410 && c <= 0x042F))
        return char16_t(c + 0x20);
    // This row lies 0x50 below its small letters: Ё, 0x0401, becomes ё, 0x0451.
    if (c >= 0x0400 && c <= 0x040F)
        return char16_t(c + 0x50);
    if (c == 0x0490) // Ґ
        return 0x0491;
    return c;
}

bool IsWordChar(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_'
        || (c >= 0x00C0 && c <= 0x024F && c != 0x00D7 && c != 0x00F7) || (c >= 0x0400 && c <= 0x04FF);
}

bool MatchesAt(std::u16string_view text, std::u16string_view what, const SearchOptions& options,
               std::size_t at)
{
    if (!SameText(text.substr(at, what.size()), what, options.matchCase))
        return false;
    if (!options.wholeWord)
        return true;
    const std::size_t end = at + what.size();
    // Either edge of the text counts as a word boundary. The characters of the match itself are
    // not looked at, so "-a" is not found as a whole word in "b-a".
    return (at == 0 || !IsWordChar(text[at - 1])) && (end == text.size() || !IsWordChar(text[end]));
}

// Calls `visit` with the start of every match from `from` on, left to right, none overlapping.
template <class Visit>
void ForEachMatch(std::u16string_view text, std::u16string_view what, const SearchOptions& options,
                  std::size_t from, Visit visit)
{
    // An empty search text must be refused here, since it would match without moving forward and
    // the loop would never end.
    for (std::size_t at = from; !what.empty() && at + what.size() <= text.size();) {
        if (MatchesAt(text, what, options, at)) {
            visit(at);
            // Stepping over the whole match keeps matches apart: "aa" is found once in "aaa".
            at += what.size();
        } else {
            ++at;
        }
    }
}

} // namespace

bool SameText(std::u16string_view a, std::u16string_view b, bool matchCase)
{
    if (a.size() != b.size())
        return false;
    if (matchCase)
        return a == b;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i]))
            return false;
    return true;
}

std::optional<TextRange> FindText(std::u16string_view text, std::u16string_view what,
                                  const SearchOptions& options, TextRange selection)
{
    // Besides refusing an empty search, this keeps the unsigned subtraction below from wrapping.
    if (what.empty() || what.size() > text.size())
        return std::nullopt;
    const std::size_t last = text.size() - what.size(); // the last place a match can start
    if (options.down) {
        for (std::size_t at = selection.end(); at <= last; ++at)
            if (MatchesAt(text, what, options, at))
                return TextRange{at, what.size()};
        return std::nullopt;
    }
    if (selection.start < what.size())
        return std::nullopt;
    // The decrement in the condition lets position 0 be tried without the unsigned index wrapping
    // first. With the selection at 5 and two characters sought in ten, it tries 3, 2, 1, 0, so a
    // match may touch the selection but not overlap it.
    for (std::size_t at = std::min(selection.start - what.size(), last) + 1; at-- > 0;)
        if (MatchesAt(text, what, options, at))
            return TextRange{at, what.size()};
    return std::nullopt;
}

ReplaceAllPlan::ReplaceAllPlan(std::u16string_view text, std::u16string_view what, std::u16string_view with,
                               const SearchOptions& options, std::size_t from)
    : text_(text)
    , what_(what)
    , with_(with)
    , options_(options)
    , first_(from)
    , end_(from)
{
    ForEachMatch(text, what, options, from, [this](std::size_t at) {
        // Without a match both bounds stay at the starting position and the new length is 0.
        if (count_++ == 0)
            first_ = at;
        end_ = at + what_.size();
    });
}

std::size_t ReplaceAllPlan::NewLength() const
{
    // The length covers the stretch from the first match to the end of the last: replacing "-" by
    // "::" in "a-b-c" gives 3 - 2 + 4 = 5, for "::b::".
    return end_ - first_ - std::size_t(count_) * what_.size() + std::size_t(count_) * with_.size();
}

// The matches from the first one on are the matches from `from` on.
void ReplaceAllPlan::Write(char16_t* out) const
{
    if (count_ == 0)
        return;
    std::size_t copied = first_;
    ForEachMatch(text_, what_, options_, first_, [&](std::size_t at) {
        // Copies the text kept since the previous match, which is nothing for the first one. Text
        // after the last match is not written, in step with NewLength.
        out = std::copy(text_.begin() + std::ptrdiff_t(copied), text_.begin() + std::ptrdiff_t(at), out);
        out = std::copy(with_.begin(), with_.end(), out);
        copied = at + what_.size();
    });
}

} // namespace ov
