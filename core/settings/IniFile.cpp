#include "settings/IniFile.h"

#include "files/WholeFile.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace ov {

namespace {

// One line of the file: its text without the line break, and where it starts and ends in the
// file (`end` is past the line break).
struct Line {
    std::string_view text;
    std::size_t begin;
    std::size_t end;
};

// Lines end in CR LF, LF or a lone CR.
std::vector<Line> SplitLines(std::string_view text)
{
    std::vector<Line> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t stop = std::min(text.find_first_of("\r\n", begin), text.size());
        std::size_t end = stop;
        if (end < text.size())
            end += text.compare(end, 2, "\r\n") == 0 ? 2 : 1;
        lines.push_back({text.substr(begin, stop - begin), begin, end});
        begin = end;
    }
    return lines;
}

// Blanks around names and values: white space, and the end-of-file byte of old DOS editors.
constexpr std::string_view Blanks = " \t\v\f\r\n\x1a";

std::string_view Trim(std::string_view s)
{
    const std::size_t first = s.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(Blanks) - first + 1);
}

bool SameName(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// The name of a section header line: from "[" to the line's last "]", blanks trimmed. A line
// that starts with "[" but holds no "]" is no header; it is skipped as a line of no use.
enum class LineKind { Header, Broken, Other };

LineKind KindOf(std::string_view line, std::string_view& name)
{
    line = Trim(line);
    if (line.empty() || line.front() != '[')
        return LineKind::Other;
    const std::size_t close = line.rfind(']');
    if (close == std::string_view::npos)
        return LineKind::Broken;
    name = Trim(line.substr(1, close - 1));
    return LineKind::Header;
}

std::string_view KeyOf(std::string_view line)
{
    const std::size_t eq = line.find('=');
    return eq == std::string_view::npos ? std::string_view() : Trim(line.substr(0, eq));
}

// The value with blanks trimmed, and then a pair of matching double or single quotes around it.
std::string_view ValueOf(std::string_view line)
{
    std::string_view value = Trim(line.substr(line.find('=') + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

// Where a key is, or would go, among the lines of a file.
struct Place {
    bool sectionFound = false;
    std::optional<std::size_t> keyLine;
    std::size_t afterSection = 0; // the line after the section's last non-blank line
};

Place Locate(const std::vector<Line>& lines, std::string_view section, std::string_view key)
{
    Place place;
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view name;
        const LineKind kind = KindOf(lines[i].text, name);
        if (kind == LineKind::Header) {
            if (inSection)
                break;
            inSection = SameName(name, section);
            if (inSection) {
                place.sectionFound = true;
                place.afterSection = i + 1;
            }
            continue;
        }
        if (!inSection || Trim(lines[i].text).empty())
            continue;
        place.afterSection = i + 1;
        name = KeyOf(lines[i].text);
        if (kind == LineKind::Other && !name.empty() && SameName(name, key)) {
            place.keyLine = i;
            break;
        }
    }
    return place;
}

std::string_view LineBreakOf(std::string_view text)
{
    const std::size_t newline = text.find('\n');
    return newline != std::string_view::npos && (newline == 0 || text[newline - 1] != '\r')
        ? std::string_view("\n") : std::string_view("\r\n");
}

} // namespace

std::optional<std::string_view> FindIniValue(std::string_view text, std::string_view section,
                                             std::string_view key)
{
    const std::vector<Line> lines = SplitLines(text);
    const Place place = Locate(lines, section, key);
    if (!place.keyLine)
        return std::nullopt;
    return ValueOf(lines[*place.keyLine].text);
}

std::string SetIniValue(std::string_view text, std::string_view section, std::string_view key,
                        std::string_view value)
{
    const std::vector<Line> lines = SplitLines(text);
    const Place place = Locate(lines, section, key);
    const std::string_view lineBreak = LineBreakOf(text);
    std::string entry = std::string(key) + '=' + std::string(value);
    std::string result;
    if (place.keyLine) {
        // The key keeps the spelling the file gives it.
        const Line& line = lines[*place.keyLine];
        entry = std::string(KeyOf(line.text)) + '=' + std::string(value);
        result.append(text.substr(0, line.begin)).append(entry);
        result.append(text.substr(line.begin + line.text.size()));
        return result;
    }
    if (!place.sectionFound)
        entry = '[' + std::string(section) + ']' + std::string(lineBreak) + entry;
    const std::size_t at = place.sectionFound && place.afterSection < lines.size()
        ? lines[place.afterSection].begin : text.size();
    result.append(text.substr(0, at));
    if (!result.empty() && result.back() != '\n' && result.back() != '\r')
        result.append(lineBreak);
    result.append(entry).append(lineBreak).append(text.substr(at));
    return result;
}

int ParseIniInteger(std::string_view value, int fallback)
{
    const bool negative = value.starts_with('-');
    if (negative || value.starts_with('+'))
        value.remove_prefix(1);
    int base = 10;
    if (value.starts_with("0x") || value.starts_with("0X") || value.starts_with('$')) {
        base = 16;
        value.remove_prefix(value.front() == '$' ? 1 : 2);
    }
    // Unsigned, so that from_chars takes no second sign.
    unsigned long long number = 0;
    const char* end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, number, base);
    if (error != std::errc() || stop != end || value.empty())
        return fallback;
    if (base == 16) {
        // Up to 32 bits, read as a signed 32-bit number: 0xFFFFFFFF is -1.
        if (number > UINT32_MAX)
            return fallback;
        const std::uint32_t bits = negative ? 0u - std::uint32_t(number) : std::uint32_t(number);
        return std::int32_t(bits);
    }
    const unsigned long long limit = negative ? 1ull + INT_MAX : INT_MAX;
    if (number > limit)
        return fallback;
    return negative ? int(-static_cast<long long>(number)) : int(number);
}

std::optional<std::string> IniFile::Load() const
{
    std::error_code error;
    if (!std::filesystem::exists(path_, error))
        return error ? std::nullopt : std::optional<std::string>(std::string());
    if (!std::filesystem::is_regular_file(path_, error))
        return std::nullopt;
    std::ifstream in(path_, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad())
        return std::nullopt;
    return bytes;
}

std::optional<std::string> IniFile::ReadValue(std::string_view section, std::string_view key) const
{
    const std::optional<std::string> text = Load();
    if (!text)
        return std::nullopt;
    const auto value = FindIniValue(*text, section, key);
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view fallback) const
{
    // A default loses its trailing blanks, as a value read from the file does.
    while (!fallback.empty() && fallback.back() == ' ')
        fallback.remove_suffix(1);
    const std::string value = ReadValue(section, key).value_or(std::string(fallback));
    return value.substr(0, MaxStringLength);
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int fallback) const
{
    const std::optional<std::string> value = ReadValue(section, key);
    return value ? ParseIniInteger(*value, fallback) : fallback;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const
{
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

// Another process may write the same file: the lock keeps its keys from being lost between this
// read and this write.
bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    const FileLock lock(FollowLinks(path_.string()));
    const std::optional<std::string> text = Load();
    return text && !WriteWholeFile(path_.string(), SetIniValue(*text, section, key, value));
}

bool IniFile::WriteInteger(std::string_view section, std::string_view key, int value)
{
    return WriteString(section, key, std::to_string(value));
}

bool IniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    return WriteString(section, key, value ? "1" : "0");
}

} // namespace ov
