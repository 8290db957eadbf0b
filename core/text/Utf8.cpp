#include "text/Utf8.h"

#include <algorithm>

namespace ov {

namespace {

constexpr bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

constexpr bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The code point that starts at `i`, and how many UTF-16 units it takes: a surrogate pair makes
// one, a surrogate without its partner stands for '?', as Qt's own conversion makes it; a
// paragraph separator is a line feed.
char32_t CodePointAt(std::u16string_view text, std::size_t i, std::size_t& units)
{
    const char16_t c = text[i];
    units = 1;
    if (c == u'\u2029')
        return u'\n';
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
        units = 2;
        return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
    }
    return IsHighSurrogate(c) || IsLowSurrogate(c) ? u'?' : c;
}

constexpr std::size_t Utf8Length(char32_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

char* PutCodePoint(char* out, char32_t c)
{
    switch (Utf8Length(c)) {
    case 1: *out++ = char(c); break;
    case 2:
        *out++ = char(0xC0 | (c >> 6));
        *out++ = char(0x80 | (c & 0x3F));
        break;
    case 3:
        *out++ = char(0xE0 | (c >> 12));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
        break;
    default:
        *out++ = char(0xF0 | (c >> 18));
        *out++ = char(0x80 | ((c >> 12) & 0x3F));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    }
    return out;
}

} // namespace

// Measured first, so that the bytes are written into room made once.
void AppendUtf8Lines(std::string& out, std::u16string_view text)
{
    std::size_t bytes = 0;
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size(); i += units)
        bytes += Utf8Length(CodePointAt(text, i, units));
    const std::size_t start = out.size();
    out.resize(start + bytes);
    char* put = out.data() + start;
    for (std::size_t i = 0; i < text.size(); i += units)
        put = PutCodePoint(put, CodePointAt(text, i, units));
}

std::size_t SliceEnd(std::u16string_view text, std::size_t from, std::size_t length)
{
    std::size_t end = std::min(text.size(), from + length);
    if (end > from && end < text.size() && IsHighSurrogate(text[end - 1]) && IsLowSurrogate(text[end]))
        ++end;
    return end;
}

} // namespace ov
