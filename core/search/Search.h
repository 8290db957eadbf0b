#pragma once
// Finding and replacing text in the editor's text, as UTF-16. Without match case, letters compare
// regardless of case: the Latin ones and the Cyrillic ones (all that Windows-1251 holds).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ov {

struct SearchOptions {
    bool down = false;
    bool matchCase = false;
    bool wholeWord = false; // the match is neither preceded nor followed by a letter, digit or '_'
};

struct TextRange {
    std::size_t start = 0;
    std::size_t length = 0;
    std::size_t end() const { return start + length; }
};

// The match of `what` nearest the selection in the search direction: downwards the first one
// that starts at or after the selection's end, upwards the last one that ends at or before the
// selection's start. There is no wrapping around; an empty `what` matches nothing.
std::optional<TextRange> FindText(std::u16string_view text, std::u16string_view what,
                                  const SearchOptions& options, TextRange selection);

// Whether `a` and `b` are the same text under the match-case choice.
bool SameText(std::u16string_view a, std::u16string_view b, bool matchCase);

// Replace All: every match of `what` from `from` to the end, left to right and none overlapping,
// becomes `with`. Only the range from the start of the first match to the end of the last one
// changes, so a long document need not be set anew. The direction is not used. The three texts
// must outlive the plan.
class ReplaceAllPlan {
public:
    ReplaceAllPlan(std::u16string_view text, std::u16string_view what, std::u16string_view with,
                   const SearchOptions& options, std::size_t from);

    int Count() const { return count_; }
    // Empty at `from` when nothing matches.
    TextRange Changed() const { return {first_, end_ - first_}; }
    // The length of the new text of Changed().
    std::size_t NewLength() const;
    // Writes the new text of Changed() to `out`, which has room for NewLength() characters.
    void Write(char16_t* out) const;

private:
    std::u16string_view text_;
    std::u16string_view what_;
    std::u16string_view with_;
    SearchOptions options_;
    std::size_t first_;
    std::size_t end_;
    int count_ = 0;
};

} // namespace ov
