#pragma once
// Counting the display rows of one line of text broken at word boundaries, from the widths of its
// characters alone, so that a long document's rows are counted without shaping every line.
// Widths are in 1/64 pixel, the unit the text layout adds them in, so sums are exact.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace ov {

struct WrapChar {
    std::int32_t advance = 0;
    std::int32_t overhang = 0; // how far its ink reaches past its advance, 0 when it does not
    bool space = false;        // a space the line may break after
    bool breakBefore = false;  // the line may break before this character
};

// The rows `line` takes in rows `width` wide, words wrapping whole; a row that ends in a word
// counts that word's overhang when it is near the edge (within `maxOverhang`, the font's
// largest). Nothing where the text layout would break inside a word or clip spaces (a word or a
// run of spaces wider than a row, ink past the edge): those lines are left to the layout itself.
std::optional<int> CountWrappedRows(std::span<const WrapChar> line, std::int64_t width, std::int32_t maxOverhang);

// Whether every character of `text` is one whose break opportunities SimpleBreaks knows: ASCII
// letters and digits, the space, ", . : ; ^", and the Russian letters, where a digit follows one
// of those four punctuation marks only inside a number.
bool HasSimpleBreaks(std::u16string_view text);

// For such a text, marks each character the line may break before: a letter, digit or caret
// after a space.
void SimpleBreaks(std::u16string_view text, std::span<WrapChar> chars);

} // namespace ov
