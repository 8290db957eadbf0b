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

struct ReplaceResult {
    std::u16string text;
    int count = 0;
};

// `text` with every match of `what` from `from` to the end replaced by `with`, left to right;
// matches do not overlap, and text before `from` is kept as it is. The direction is not used.
ReplaceResult ReplaceAllText(std::u16string_view text, std::u16string_view what, std::u16string_view with,
                             const SearchOptions& options, std::size_t from);

} // namespace ov
