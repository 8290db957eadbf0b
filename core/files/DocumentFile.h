#pragma once
// The document file: Windows-1251 bytes, CR LF between lines, none after the last line, no
// byte-order mark. In memory a document is UTF-16 text with '\n' between lines.

#include "files/WholeFile.h"

#include <cstddef>
#include <functional>
#include <memory>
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

// What the document file for a text holds: its size, and the characters it cannot hold.
struct DocumentCheck {
    std::size_t bytes = 0;
    std::optional<Unmappable> firstUnmappable;
    std::size_t unmappableCount = 0;
};

// What the file for `text` holds. '\n', '\r', U+2028 and U+2029 each end a line; a CR directly
// followed by '\n' ends only one. Every character Windows-1251 cannot hold (a surrogate pair
// counts as one) is written as '?' and reported, and so is NUL: a file that holds one is not
// opened again.
DocumentCheck CheckDocument(std::u16string_view text);

// The bytes of the document file for a text, made a piece at a time, so a large document never
// has a second copy of itself in memory. The text must stay as it is while this is read.
class DocumentBytes final : public ByteSource {
public:
    // `mayWrite` is asked, with what the file would hold, when the text holds characters the file
    // cannot; without it they are written as '?'.
    explicit DocumentBytes(std::u16string_view text, std::function<bool(const DocumentCheck&)> mayWrite = {});

    // What the file holds: counted as the pieces were made once they all are, otherwise by a
    // pass over the text of its own.
    const DocumentCheck& Check();

    std::size_t Size() override { return Check().bytes; }
    std::string_view Next() override;
    bool MayWrite() override;

private:
    std::u16string_view text_;
    std::function<bool(const DocumentCheck&)> mayWrite_;
    std::size_t done_ = 0; // characters encoded so far
    DocumentCheck made_;   // what the pieces made so far hold
    std::size_t line_ = 1; // the line the next piece starts on
    std::optional<DocumentCheck> check_;
    std::unique_ptr<char[]> piece_;
};

struct EncodedDocument {
    std::string bytes;
    std::optional<Unmappable> firstUnmappable;
    std::size_t unmappableCount = 0;
};

// The whole file for `text` at once, and what it holds.
EncodedDocument EncodeDocument(std::u16string_view text);

} // namespace ov
