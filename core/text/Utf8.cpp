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

constexpr char32_t Replacement = 0xFFFD;

// How a conversion to UTF-8 writes what is not plainly a character.
struct Rules {
    char32_t loneSurrogate; // a surrogate without its partner
    bool linesAsFeeds;      // a paragraph separator becomes a line feed
};

// The code point that starts at `i`, and how many UTF-16 units it takes: a surrogate pair makes
// one.
char32_t CodePointAt(std::u16string_view text, std::size_t i, std::size_t& units, Rules rules)
{
    const char16_t c = text[i];
    units = 1;
    if (c == u'\u2029' && rules.linesAsFeeds)
        return u'\n';
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
        units = 2;
        return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
    }
    return IsHighSurrogate(c) || IsLowSurrogate(c) ? rules.loneSurrogate : c;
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

// Below U+0800 a unit is a code point of its own, of one byte or two, whatever the rules: the
// common case (Latin and Cyrillic letters), taken without the surrogate and separator checks.
constexpr bool IsPlain(char16_t c)
{
    return c < 0x800;
}

// Measured first, so that the bytes are written into room made once.
void Append(std::string& out, std::u16string_view text, Rules rules)
{
    std::size_t bytes = 0;
    std::size_t units = 1;
    for (std::size_t i = 0; i < text.size(); i += units) {
        units = 1;
        bytes += IsPlain(text[i]) ? 1 + std::size_t(text[i] >= 0x80) : Utf8Length(CodePointAt(text, i, units, rules));
    }
    const std::size_t start = out.size();
    out.resize(start + bytes);
    char* put = out.data() + start;
    for (std::size_t i = 0; i < text.size(); i += units) {
        units = 1;
        const char16_t c = text[i];
        if (c < 0x80)
            *put++ = char(c);
        else
            put = PutCodePoint(put, IsPlain(c) ? c : CodePointAt(text, i, units, rules));
    }
}

void Append(std::u16string& out, char32_t c)
{
    if (c < 0x10000) {
        out.push_back(char16_t(c));
        return;
    }
    c -= 0x10000;
    out.push_back(char16_t(0xD800 | (c >> 10)));
    out.push_back(char16_t(0xDC00 | (c & 0x3FF)));
}

// The code point of the sequence at `at`, moving `at` past it; U+FFFD and one byte on for a
// sequence that is cut short, too long or out of range.
char32_t Decode(std::string_view bytes, std::size_t& at)
{
    const auto lead = static_cast<unsigned char>(bytes[at++]);
    if (lead < 0x80)
        return lead;
    const int more = lead >= 0xF0 && lead <= 0xF4 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : -1;
    if (more < 0 || at + std::size_t(more) > bytes.size())
        return Replacement;
    char32_t c = lead & (0x3F >> more);
    for (int i = 0; i < more; ++i) {
        const auto next = static_cast<unsigned char>(bytes[at + std::size_t(i)]);
        if ((next & 0xC0) != 0x80)
            return Replacement;
        c = c << 6 | (next & 0x3F);
    }
    constexpr char32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (c < least[more] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return Replacement;
    at += std::size_t(more);
    return c;
}

} // namespace

void AppendUtf8Lines(std::string& out, std::u16string_view text)
{
    Append(out, text, {u'?', true});
}

std::string ToUtf8(std::u16string_view text)
{
    std::string out;
    Append(out, text, {Replacement, false});
    return out;
}

std::u16string FromUtf8(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size())
        Append(out, Decode(bytes, at));
    return out;
}

std::size_t SliceEnd(std::u16string_view text, std::size_t from, std::size_t length)
{
    std::size_t end = std::min(text.size(), from + length);
    if (end > from && end < text.size() && IsHighSurrogate(text[end - 1]) && IsLowSurrogate(text[end]))
        ++end;
    return end;
}

} // namespace ov
