#pragma once
// The document file: Windows-1251 bytes, CR LF between lines, none after the last line, no
// byte-order mark. In memory a document is UTF-16 text with '\n' between lines.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ov {

// Writes the text of a document file's bytes to `out`, each CR LF, lone CR and lone LF made one
// '\n', and returns its length. `out` has room for `bytes.size()` characters, so the caller can
// hand over a buffer of its own string. Nothing when the bytes hold a NUL, which a text document
// never does.
std::optional<std::size_t> DecodeDocument(std::string_view bytes, char16_t* out);

// A character of the text that Windows-1251 cannot hold, or a NUL, which a document file cannot.
struct Unmappable {
    char32_t character;
    std::size_t line; // one-based
};

struct EncodedDocument {
    std::string bytes;
    std::optional<Unmappable> firstUnmappable;
    std::size_t unmappableCount = 0;
};

// The bytes of a document file for `text`. '\n', '\r', U+2028 and U+2029 each end a line; a CR
// directly followed by '\n' ends only one. Every character Windows-1251 cannot hold (a surrogate
// pair counts as one) is written as '?' and reported, and so is NUL: a file that holds one is not
// opened again.
EncodedDocument EncodeDocument(std::u16string_view text);

} // namespace ov
