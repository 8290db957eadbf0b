// The Windows-1251 code page: any byte string decodes and encodes back to itself; any UTF-16
// text encodes with the first character the code page lacks reported, never silently replaced.

#include "FuzzCheck.h"
#include "text/Codepage.h"

#include <cstdint>
#include <string>

namespace {

void CheckBytesRoundTrip(std::string_view bytes)
{
    const std::u16string text = ov::DecodeCp1251(bytes);
    FUZZ_CHECK(text.size() == bytes.size());
    std::string back;
    FUZZ_CHECK(ov::EncodeCp1251(text, back, '?') == std::u16string_view::npos);
    FUZZ_CHECK(back == bytes);
}

void CheckTextEncoding(std::u16string_view text)
{
    std::string bytes;
    const std::size_t firstBad = ov::EncodeCp1251(text, bytes, '?');
    FUZZ_CHECK(bytes.size() == text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int byte = ov::EncodeCp1251(text[i]);
        if (byte < 0) {
            FUZZ_CHECK(firstBad <= i);
            FUZZ_CHECK(bytes[i] == '?');
        } else {
            FUZZ_CHECK(static_cast<unsigned char>(bytes[i]) == byte);
            FUZZ_CHECK(ov::DecodeCp1251(static_cast<unsigned char>(byte)) == text[i]);
        }
    }
    if (firstBad != std::u16string_view::npos)
        FUZZ_CHECK(ov::EncodeCp1251(text[firstBad]) < 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckBytesRoundTrip(bytes);
    std::u16string text(size / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = char16_t(data[2 * i] | (data[2 * i + 1] << 8));
    CheckTextEncoding(text);
    return 0;
}
