#pragma once
// The editor's raw text as UTF-8, written out a slice at a time. Pure, no Qt.

#include <cstddef>
#include <string>
#include <string_view>

namespace ov {

// Appends `text` to `out` in UTF-8, each paragraph separator (U+2029, the editor's line break)
// as a line feed. A surrogate without its partner becomes '?', as Qt's own conversion makes it.
void AppendUtf8Lines(std::string& out, std::u16string_view text);

// Where a slice of `length` characters from `from` ends, one further if it would split a
// surrogate pair; at most the text's end.
std::size_t SliceEnd(std::u16string_view text, std::size_t from, std::size_t length);

} // namespace ov
