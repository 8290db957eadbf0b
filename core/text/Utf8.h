#pragma once
// Text in UTF-8: the editor's raw text written out a slice at a time, words for the dictionaries
// and the user's word list. Pure, no Qt.

#include <cstddef>
#include <string>
#include <string_view>

namespace ov {

// Appends `text` to `out` in UTF-8, each paragraph separator (U+2029, the editor's line break)
// as a line feed. A surrogate without its partner becomes '?', as Qt's own conversion makes it.
void AppendUtf8Lines(std::string& out, std::u16string_view text);

// A lone surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);
// A byte that starts no valid sequence becomes U+FFFD.
std::u16string FromUtf8(std::string_view bytes);

// Where a slice of `length` characters from `from` ends, one further if it would split a
// surrogate pair; at most the text's end.
std::size_t SliceEnd(std::u16string_view text, std::size_t from, std::size_t length);

} // namespace ov
