/*
 * Turns what stat reports about a file into a comparable stamp and carries that stamp through one
 * line of text, with the empty string standing for a file that does not exist.
 */
#include "files/FileStamp.h"

#include <sys/stat.h>

#include <sstream>

namespace ov {

FileStamp StampOf(const std::string& path)
{
    struct stat info {};
    // Any failure of stat, not only a missing file, gives the stamp whose exists is false.
    if (stat(path.c_str(), &info) != 0)
        return {};
    return {true, std::uint64_t(info.st_dev), std::uint64_t(info.st_ino), std::int64_t(info.st_size),
            std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

std::string StampText(const FileStamp& stamp)
{
    if (!stamp.exists)
        return {};
    std::ostringstream out;
    out << stamp.device << ' ' << stamp.inode << ' ' << stamp.size << ' ' << stamp.modifiedNs;
    return out.str();
}

std::optional<FileStamp> ParseStamp(std::string_view text)
{
    if (text.empty())
        return FileStamp{};
    std::istringstream in{std::string(text)};
    FileStamp stamp{true};
    in >> stamp.device >> stamp.inode >> stamp.size >> stamp.modifiedNs;
    // All four numbers must be read and only white space may follow.
    if (in.fail() || !(in >> std::ws).eof())
        return std::nullopt;
    return stamp;
}

} // namespace ov
