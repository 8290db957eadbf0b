#pragma once
// Windows-1251, the code page of every document and of the lexer's bytes. Every byte value
// round-trips, 0x98 (undefined in the code page) included, as U+0098.

#include <cstddef>
#include <string>
#include <string_view>

namespace ov {

char16_t DecodeCp1251(unsigned char byte);
std::u16string DecodeCp1251(std::string_view bytes);
// Writes the characters of `bytes` to `out`, which has room for `bytes.size()` of them.
void DecodeCp1251(std::string_view bytes, char16_t* out);

// The byte for `ch`, or -1 when Windows-1251 has none.
int EncodeCp1251(char16_t ch);

// Appends the bytes of `text` to `out`, writing `substitute` for every character the code page
// cannot hold. Returns the index in `text` of the first such character, or npos when there is none.
std::size_t EncodeCp1251(std::u16string_view text, std::string& out, char substitute);

} // namespace ov
