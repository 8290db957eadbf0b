/*
 * Converts between UTF-16 and UTF-8 by way of single code points: ToUtf8 joins surrogate pairs and
 * FromUtf8 decodes byte sequences, and each hands the result to the Append for its target. Neither
 * reports failure; input they reject leaves U+FFFD in the output and conversion goes on.
 */
#include "spelling/Utf8.h"

namespace ov {

namespace {

constexpr char32_t Replacement = 0xFFFD;

void Append(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        // "я", U+044F, splits into 0x11 and 0x0F and is written as 0xD1 0x8F.
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

void Append(std::u16string& out, char32_t c)
{
    if (c < 0x10000) {
        out.push_back(char16_t(c));
        return;
    }
    // The 20 bits left after the subtraction are split into two tens: U+1F600 gives 0xF600, hence
    // 0xD83D and 0xDE00.
    c -= 0x10000;
    out.push_back(char16_t(0xD800 | (c >> 10)));
    out.push_back(char16_t(0xDC00 | (c & 0x3FF)));
}

// The code point of the sequence at `at`, moving `at` past it; U+FFFD and one byte on for a
// sequence that is cut short, too long or out of range.
char32_t Decode(std::string_view bytes, std::size_t& at)
{
    // The caller makes sure that `at` is inside `bytes`. Stepping past the lead at once means that
    // every call makes progress, even when the sequence is rejected.
    const auto lead = static_cast<unsigned char>(bytes[at++]);
    if (lead < 0x80)
        return lead;
    const int more = lead >= 0xF0 && lead <= 0xF4 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : -1;
    if (more < 0 || at + std::size_t(more) > bytes.size())
        return Replacement;
    // Keeps the payload bits of the lead: five for one following byte, four for two, three for
    // three.
    char32_t c = lead & (0x3F >> more);
    for (int i = 0; i < more; ++i) {
        const auto next = static_cast<unsigned char>(bytes[at + std::size_t(i)]);
        if ((next & 0xC0) != 0x80)
            return Replacement;
        c = c << 6 | (next & 0x3F);
    }
    // The smallest code point that needs each length. It rejects overlong forms such as 0xE0 0x80
    // 0x80, which would otherwise decode to zero.
    constexpr char32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (c < least[more] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return Replacement;
    at += std::size_t(more);
    return c;
}

} // namespace

std::string ToUtf8(std::u16string_view text)
{
    std::string out;
    // Two bytes a unit fits Cyrillic text exactly; the string grows by itself where characters
    // need three.
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            Append(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[++i] - 0xDC00));
        } else {
            Append(out, c >= 0xD800 && c <= 0xDFFF ? Replacement : char32_t(c));
        }
    }
    return out;
}

std::u16string FromUtf8(std::string_view bytes)
{
    std::u16string out;
    // No sequence yields more units than it has bytes, so this is enough for the whole result.
    out.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size())
        Append(out, Decode(bytes, at));
    return out;
}

} // namespace ov
