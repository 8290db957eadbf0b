/*
 * Maps the numbered keys of one settings section to a list of paths and back; changes to the list
 * reach the file only through WriteRecentList.
 */
#include "settings/RecentList.h"

namespace ov {

namespace {

constexpr std::string_view Section = "RecentFiles";

std::string Key(std::size_t index)
{
    return "File" + std::to_string(index + 1);
}

} // namespace

std::vector<std::string> WithRecent(std::vector<std::string> list, const std::string& path)
{
    // Taken out first, a path already listed moves up: {a, b, c} with c gives {c, a, b}.
    list = WithoutRecent(std::move(list), path);
    if (path.size() <= IniFile::MaxStringLength)
        list.insert(list.begin(), path);
    if (list.size() > RecentLimit)
        list.resize(RecentLimit);
    return list;
}

std::vector<std::string> WithoutRecent(std::vector<std::string> list, const std::string& path)
{
    std::erase(list, path);
    return list;
}

std::vector<std::string> ReadRecentList(const IniFile& ini)
{
    std::vector<std::string> list;
    for (std::size_t i = 0; i < RecentLimit; ++i) {
        std::string path = ini.ReadString(Section, Key(i), "");
        if (!path.empty())
            list.push_back(std::move(path));
    }
    return list;
}

bool WriteRecentList(IniFile& ini, const std::vector<std::string>& list)
{
    // Slots past the list's end are written empty, or paths from a longer earlier list would be
    // read back.
    for (std::size_t i = 0; i < RecentLimit; ++i) {
        if (!ini.WriteString(Section, Key(i), i < list.size() ? list[i] : std::string()))
            return false;
    }
    return true;
}

} // namespace ov
