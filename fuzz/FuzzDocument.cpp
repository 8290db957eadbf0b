// Document loading: any file either opens, and saving it gives back the same bytes with every
// line end written as CR LF, or holds a NUL byte and is refused.

#include "app/DocumentFile.h"
#include "fuzz/FuzzCheck.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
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
