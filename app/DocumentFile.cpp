/*
 * Converts between the bytes of a document file and the editor's UTF-16 text. Decoding folds line
 * ends to a single '\n'; encoding writes each as CR LF and counts what the code page cannot hold,
 * so the caller can ask before anything is saved.
 */
#include "app/DocumentFile.h"

#include "editor/Codepage.h"
#include "editor/LineJoin.h"

namespace ov {

namespace {

bool IsHighSurrogate(char16_t ch) { return ch >= 0xD800 && ch < 0xDC00; }
bool IsLowSurrogate(char16_t ch) { return ch >= 0xDC00 && ch < 0xE000; }

// The character that starts at `text[i]`; `i` moves to its last code unit.
char32_t CharacterAt(std::u16string_view text, std::size_t& i)
{
    const char16_t ch = text[i];
    if (IsHighSurrogate(ch) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
        ++i;
        // For D83D DE00: 0x3D shifted left by 10 is 0xF400, plus 0x200 and 0x10000 gives U+1F600.
        return 0x10000 + ((char32_t(ch) - 0xD800) << 10) + (char32_t(text[i]) - 0xDC00);
    }
    return ch;
}

} // namespace

// Decodes the bytes line by line between CRs, so line ends are folded in the same pass.
std::optional<std::size_t> DecodeDocument(std::string_view bytes, char16_t* out)
{
    if (bytes.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::size_t size = 0;
    for (;;) {
        const std::size_t cr = bytes.find('\r');
        const std::string_view line = bytes.substr(0, cr);
        DecodeCp1251(line, out + size);
        size += line.size();
        if (cr == std::string_view::npos)
            return size;
        out[size++] = u'\n';
        // The LF of a CR LF is skipped here, or it would be decoded as a second line break.
        const bool crlf = cr + 1 < bytes.size() && bytes[cr + 1] == '\n';
        bytes.remove_prefix(cr + (crlf ? 2 : 1));
    }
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
        } else if (const int byte = EncodeCp1251(ch); byte > 0) {
            // NUL encodes to 0, so the test for a positive byte sends it to the branch below.
            doc.bytes += char(byte);
        } else {
            // Moves `i` past the second half of a surrogate pair, so the pair yields one '?' and
            // one count.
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
