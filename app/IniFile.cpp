/*
 * Reads and changes single values in an INI file while leaving the rest of its text as it was.
 * Each call loads the whole file anew and keeps nothing between calls, so a read sees what is on
 * disk at that moment. Lookup splits the text into lines and finds the section and key; a write
 * uses the same search to replace one line or insert one, then replaces the file. The typed
 * readers and writers all go through the string form.
 */
#include "app/IniFile.h"

#include <charconv>
#include <climits>
#include <fstream>
#include <iterator>
#include <vector>

namespace ov {

namespace {

// One line of the file: its text without the line break, and where it starts and ends in the
// file (`end` is past the line break).
struct Line {
    // A view into the text given to SplitLines, which must outlive the line.
    std::string_view text;
    std::size_t begin;
    std::size_t end;
};

// "a\r\nb" gives "a" at 0 to 3 and "b" at 3 to 4. A break at the very end adds no empty line after
// it, and empty text gives no lines.
std::vector<Line> SplitLines(std::string_view text)
{
    std::vector<Line> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t newline = text.find('\n', begin);
        const std::size_t end = newline == std::string_view::npos ? text.size() : newline + 1;
        std::string_view line = text.substr(begin, end - begin);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.remove_suffix(1);
        lines.push_back({line, begin, end});
        begin = end;
    }
    return lines;
}

std::string_view Trim(std::string_view s)
{
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Ignores case for the letters A to Z only; other bytes must match exactly.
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

// The name of a section header line ("[name]"), or nullopt for any other line.
std::optional<std::string_view> SectionName(std::string_view line)
{
    line = Trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    line.remove_prefix(1);
    // Without a ']' the rest of the line is the name; with one, what follows it is ignored, so "[
    // Main ] x" gives "Main".
    return Trim(line.substr(0, line.find(']')));
}

// Empty when the line has no '=', which Locate takes as "not a key".
std::string_view KeyOf(std::string_view line)
{
    const std::size_t eq = line.find('=');
    return eq == std::string_view::npos ? std::string_view() : Trim(line.substr(0, eq));
}

// Splits at the first '=', so "a=b=c" has the value "b=c". Used on lines where KeyOf has already
// found a key.
std::string_view ValueOf(std::string_view line)
{
    return Trim(line.substr(line.find('=') + 1));
}

// Where a key is, or would go, among the lines of a file.
struct Place {
    bool sectionFound = false;
    std::optional<std::size_t> keyLine;
    std::size_t afterSection = 0; // the line after the section's last non-blank line
};

// Looks only in the first section with the name and stops at the next header. Of duplicate keys
// the first wins, so reading and writing agree on the line.
Place Locate(const std::vector<Line>& lines, std::string_view section, std::string_view key)
{
    Place place;
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const auto name = SectionName(lines[i].text)) {
            if (inSection)
                break;
            inSection = SameName(*name, section);
            if (inSection) {
                place.sectionFound = true;
                // An empty section takes a new key right under its header.
                place.afterSection = i + 1;
            }
            continue;
        }
        if (!inSection || Trim(lines[i].text).empty())
            continue;
        // Blank lines do not move this on, so a new key goes above the gap that separates the
        // section from the next.
        place.afterSection = i + 1;
        const std::string_view name = KeyOf(lines[i].text);
        if (!name.empty() && SameName(name, key)) {
            place.keyLine = i;
            break;
        }
    }
    return place;
}

// Follows the first line break in the text; a text without one gets CR LF.
std::string_view LineBreakOf(std::string_view text)
{
    const std::size_t newline = text.find('\n');
    return newline != std::string_view::npos && (newline == 0 || text[newline - 1] != '\r')
        ? std::string_view("\n") : std::string_view("\r\n");
}

// Replaces the file in one step: the new bytes go to a file beside it, which is then renamed
// over it, so a failed write never leaves a half-written file.
bool ReplaceFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        // A stream that failed to open fails the write too. The flush brings out errors still
        // hidden by buffering before the rename is tried.
        if (!out.write(bytes.data(), std::streamsize(bytes.size())) || !out.flush()) {
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temp, path, error);
    if (error)
        std::filesystem::remove(temp, error);
    return !error;
}

} // namespace

// The result points into `text` and is valid only as long as that is. A key with nothing after '='
// gives an empty value, not nullopt.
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
        const Line& line = lines[*place.keyLine];
        result.append(text.substr(0, line.begin)).append(entry);
        // Resumes right after the old line's text, so its own line break survives: in
        // "x=1\r\ny=2", setting x to 5 gives "x=5\r\ny=2".
        result.append(text.substr(line.begin + line.text.size()));
        return result;
    }
    // A missing section is added at the end of the text, its header written together with the key.
    if (!place.sectionFound)
        entry = '[' + std::string(section) + ']' + std::string(lineBreak) + entry;
    // When the section runs to the end of the file there is no following line to insert before, so
    // the entry goes at the end.
    const std::size_t at = place.sectionFound && place.afterSection < lines.size()
        ? lines[place.afterSection].begin : text.size();
    result.append(text.substr(0, at));
    // A last line without a break gets one first, or the new entry would be joined to it.
    if (!result.empty() && result.back() != '\n')
        result.append(lineBreak);
    result.append(entry).append(lineBreak).append(text.substr(at));
    return result;
}

// Takes decimal or 0x numbers: "0x1F" gives 31. Trailing characters, a leading plus or a bare "0x"
// give the fallback.
int ParseIniInteger(std::string_view value, int fallback)
{
    int base = 10;
    if (value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) {
        base = 16;
        value.remove_prefix(2);
        // from_chars accepts a minus in base 16 as well, so "0x-5" would otherwise pass as -5.
        if (value.front() == '-')
            return fallback;
    }
    long long number = 0;
    const char* end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, number, base);
    // The wider type lets values beyond int be noticed: 0xFFFFFFFF parses as 4294967295 and gives
    // the fallback instead of wrapping.
    if (error != std::errc() || stop != end || value.empty() || number < INT_MIN || number > INT_MAX)
        return fallback;
    return int(number);
}

// A file that does not exist counts as empty text, while one that cannot be read gives nullopt.
// WriteString needs the difference: it creates the first but does not overwrite the second.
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
    // Copied into a string because the view points into `text`, which ends with this function.
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view fallback) const
{
    const std::string value = ReadValue(section, key).value_or(std::string(fallback));
    // The limit applies to the fallback as well as to a value found.
    return value.substr(0, MaxStringLength);
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int fallback) const
{
    const std::optional<std::string> value = ReadValue(section, key);
    return value ? ParseIniInteger(*value, fallback) : fallback;
}

// Any non-zero number is true. A word such as "true" is not a number and gives the fallback.
bool IniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const
{
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

// When the file cannot be read, nothing is written, so settings already there are not replaced by
// a single entry.
bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    const std::optional<std::string> text = Load();
    return text && ReplaceFile(path_, SetIniValue(*text, section, key, value));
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
