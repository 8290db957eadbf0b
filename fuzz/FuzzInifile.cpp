// The INI file text: any bytes as a settings file. Setting a key and reading it back gives the
// value written, and keys of other names and sections read the same before and after.

#include "FuzzCheck.h"
#include "settings/IniFile.h"

#include <cstdint>
#include <string>

namespace {

struct Key {
    const char* section;
    const char* name;
};

constexpr Key Others[] = {{"Position", "Top"}, {"Settings", "Font"}, {"", "Left"}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::optional<std::string_view> before[std::size(Others)];
    for (std::size_t i = 0; i < std::size(Others); ++i)
        before[i] = ov::FindIniValue(text, Others[i].section, Others[i].name);

    const std::string written = ov::SetIniValue(text, "Position", "Left", "-123");
    FUZZ_CHECK(ov::FindIniValue(written, "Position", "Left") == std::optional<std::string_view>("-123"));
    FUZZ_CHECK(ov::ParseIniInteger(*ov::FindIniValue(written, "position", "LEFT"), 0) == -123);
    for (std::size_t i = 0; i < std::size(Others); ++i)
        FUZZ_CHECK(ov::FindIniValue(written, Others[i].section, Others[i].name) == before[i]);

    const int a = ov::ParseIniInteger(text, 1);
    const int b = ov::ParseIniInteger(text, 2);
    FUZZ_CHECK(a == b || (a == 1 && b == 2)); // a number, or the fallback both times
    return 0;
}
