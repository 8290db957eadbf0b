#include "app/DocumentFile.h"

#include "editor/Codepage.h"
#include "editor/LineJoin.h"

namespace ov {

namespace {

// Makes every CR LF and lone CR of `text` one '\n', in place.
void FoldCarriageReturns(std::u16string& text)
{
    auto out = text.begin();
    for (auto in = text.begin(); in != text.end(); ++in) {
        if (*in == u'\r') {
            *out++ = u'\n';
            if (in + 1 != text.end() && in[1] == u'\n')
                ++in;
        } else {
            *out++ = *in;
        }
    }
    text.erase(out, text.end());
}

bool IsHighSurrogate(char16_t ch) { return ch >= 0xD800 && ch < 0xDC00; }
bool IsLowSurrogate(char16_t ch) { return ch >= 0xDC00 && ch < 0xE000; }

// The character that starts at `text[i]`; `i` moves to its last code unit.
char32_t CharacterAt(std::u16string_view text, std::size_t& i)
{
    const char16_t ch = text[i];
    if (IsHighSurrogate(ch) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
        ++i;
        return 0x10000 + ((char32_t(ch) - 0xD800) << 10) + (char32_t(text[i]) - 0xDC00);
    }
    return ch;
}

} // namespace

std::optional<std::u16string> DecodeDocument(std::string_view bytes)
{
    if (bytes.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::u16string text = DecodeCp1251(bytes);
    if (bytes.find('\r') != std::string_view::npos)
        FoldCarriageReturns(text);
    return text;
}

EncodedDocument EncodeDocument(std::u16string_view text)
{
    EncodedDocument doc;
    doc.bytes.reserve(text.size() + text.size() / 16);
    std::size_t line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i];
        if (IsLineBreak(ch)) {
            if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            doc.bytes += "\r\n";
            ++line;
        } else if (const int byte = EncodeCp1251(ch); byte >= 0) {
            doc.bytes += char(byte);
        } else {
            const char32_t character = CharacterAt(text, i);
            if (!doc.firstUnmappable)
                doc.firstUnmappable = Unmappable{character, line};
            ++doc.unmappableCount;
            doc.bytes += '?';
        }
    }
    return doc;
}

} // namespace ov
