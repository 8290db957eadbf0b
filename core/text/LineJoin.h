#pragma once
// Joining a document into the one line that the site's page takes.

#include <string>
#include <string_view>

namespace ov {

// The characters that end a line in the editor's text or in a file.
constexpr bool IsLineBreak(char16_t ch)
{
    return ch == u'\n' || ch == u'\r' || ch == u'\u2028' || ch == u'\u2029';
}

// `text` with every line break removed. Nothing else changes: spaces, tags and lines of any
// length pass through whole.
std::u16string JoinLines(std::u16string_view text);

} // namespace ov
