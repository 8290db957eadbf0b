#pragma once
// Character tests the markup code shares. Tag words, numbers and colour codes are ASCII, and
// letters in them are read without regard to case.

#include <algorithm>
#include <string_view>

namespace ov {

constexpr char16_t LowerAscii(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c;
}

constexpr bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

constexpr bool IsHexDigit(char16_t c)
{
    return IsDigit(c) || (LowerAscii(c) >= u'a' && LowerAscii(c) <= u'f');
}

// A colour code as a running line takes it: six hexadecimal digits in either case.
constexpr bool IsColourCode(std::u16string_view code)
{
    return code.size() == 6 && std::all_of(code.begin(), code.end(), IsHexDigit);
}

} // namespace ov
