#pragma once
// UTF-16 to UTF-8 and back, for the dictionaries and the user's word list. Pure, no Qt.

#include <string>
#include <string_view>

namespace ov {

// A lone surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);
// A byte that starts no valid sequence becomes U+FFFD.
std::u16string FromUtf8(std::string_view bytes);

} // namespace ov
