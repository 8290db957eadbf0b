// Document loading: any file either opens, and saving it gives back the same bytes with every
// line end written as CR LF, or holds a NUL byte and is refused. Saving: the same bytes read as
// UTF-16 text encode whole, sixteen characters at a time where they can, exactly as they do in
// stretches too short for that, one character at a time.

#include "files/DocumentFile.h"
#include "FuzzCheck.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

std::string WithCrLfLineEnds(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            out += "\r\n";
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            out += bytes[i];
        }
    }
    return out;
}

// Where `text` may be cut without parting a CR LF or a surrogate pair: at `at`, or one before.
std::size_t CutBefore(std::u16string_view text, std::size_t at)
{
    const bool pair = at < text.size()
        && ((text[at - 1] == u'\r' && text[at] == u'\n')
            || (text[at - 1] >= 0xD800 && text[at - 1] < 0xDC00 && text[at] >= 0xDC00 && text[at] < 0xE000));
    return pair ? at - 1 : at;
}

void EncodesAsInShortStretches(std::u16string_view text)
{
    const ov::EncodedDocument whole = ov::EncodeDocument(text);
    FUZZ_CHECK(ov::CheckDocument(text).bytes == whole.bytes.size());
    ov::EncodedDocument stretches;
    std::size_t lines = 0;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t to = CutBefore(text, std::min(text.size(), from + 15));
        const ov::EncodedDocument part = ov::EncodeDocument(text.substr(from, to - from));
        if (part.firstUnmappable && !stretches.firstUnmappable)
            stretches.firstUnmappable = {{part.firstUnmappable->character, lines + part.firstUnmappable->line}};
        stretches.unmappableCount += part.unmappableCount;
        stretches.bytes += part.bytes;
        lines += std::size_t(std::count(part.bytes.begin(), part.bytes.end(), '\n'));
        from = to;
    }
    FUZZ_CHECK(stretches.bytes == whole.bytes);
    FUZZ_CHECK(stretches.unmappableCount == whole.unmappableCount);
    FUZZ_CHECK(stretches.firstUnmappable.has_value() == whole.firstUnmappable.has_value());
    FUZZ_CHECK(!whole.firstUnmappable || (whole.firstUnmappable->character == stretches.firstUnmappable->character
                                          && whole.firstUnmappable->line == stretches.firstUnmappable->line));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = char16_t(data[2 * i] | data[2 * i + 1] << 8);
    EncodesAsInShortStretches(units);

    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::u16string text(size, u'\0');
    const std::optional<std::size_t> length = ov::DecodeDocument(bytes, text.data());
    FUZZ_CHECK(length.has_value() == (bytes.find('\0') == std::string_view::npos));
    if (!length)
        return 0;
    FUZZ_CHECK(*length <= size);
    text.resize(*length);
    const ov::EncodedDocument saved = ov::EncodeDocument(text);
    FUZZ_CHECK(!saved.firstUnmappable && saved.unmappableCount == 0);
    FUZZ_CHECK(saved.bytes == WithCrLfLineEnds(bytes));
    return 0;
}
