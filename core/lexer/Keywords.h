#pragma once
// The markup's keywords, on their own so that a list of them needs none of the lexer.

#include <array>
#include <cstddef>
#include <string_view>

namespace ov {

// The keywords, lower case, in table order. `KeywordList` on the main window is filled from this.
inline constexpr std::array<std::string_view, 19> KeywordTable{
    "br", "u", "r", "f", "url", "run", "scroll", "slide", "alternate", "left", "right",
    "jpg", "jpeg", "gif", "png", "jpgo", "jpego", "gifo", "pngo"};

// The length of the longest keyword: a longer word is never one.
inline constexpr std::size_t LongestKeyword = [] {
    std::size_t longest = 0;
    for (std::string_view keyword : KeywordTable)
        longest = keyword.size() > longest ? keyword.size() : longest;
    return longest;
}();

} // namespace ov
