#pragma once
// Settings files in the INI format: "[section]" lines and "key=value" lines, ending in CR LF, LF
// or CR. A header's name runs to the line's last "]". Section and key names match whatever their
// ASCII case; the first section and the first key of a name count. Values are bytes, read with the
// blanks around them removed (white space and the DOS end-of-file byte 0x1A), and then a pair of
// matching double or single quotes. Every read loads the file afresh and every write rewrites it
// with one key changed, every other line kept as it was, under a lock that other processes
// writing the same file respect.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ov {

// The value of `key` in `section` of `text`, or nullopt when the file has no such key.
std::optional<std::string_view> FindIniValue(std::string_view text, std::string_view section,
                                             std::string_view key);

// `text` with `key` in `section` set to `value`: the key's line is rewritten, keeping the key's
// spelling in the file, or the key is added
// after the section's last line, or the section is added at the end. New lines end like the
// first line of `text`, CR LF when it has none.
std::string SetIniValue(std::string_view text, std::string_view section, std::string_view key,
                        std::string_view value);

// An optional sign, then a decimal integer, or hexadecimal after "0x", "0X" or "$" with up to
// 32 bits read as a signed 32-bit number (0xFFFFFFFF is -1); `fallback` for anything else, a
// decimal number that does not fit an int included.
int ParseIniInteger(std::string_view value, int fallback);

class IniFile {
public:
    static constexpr std::size_t MaxStringLength = 2047;

    explicit IniFile(std::filesystem::path path) : path_(std::move(path)) {}
    const std::filesystem::path& Path() const { return path_; }

    // A missing or unreadable file, or a missing key, gives `fallback`, a string one without its
    // trailing spaces. Strings are cut to MaxStringLength bytes; booleans are integers, any
    // non-zero value meaning true.
    std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback) const;
    int ReadInteger(std::string_view section, std::string_view key, int fallback) const;
    bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;

    // Each returns false, leaving the file as it was, when the file cannot be read or written.
    // Integers are written in decimal, booleans as 1 or 0.
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);
    bool WriteInteger(std::string_view section, std::string_view key, int value);
    bool WriteBool(std::string_view section, std::string_view key, bool value);

private:
    // The file's bytes; empty when it does not exist, nullopt when it exists but cannot be read.
    std::optional<std::string> Load() const;
    std::optional<std::string> ReadValue(std::string_view section, std::string_view key) const;

    std::filesystem::path path_;
};

} // namespace ov
