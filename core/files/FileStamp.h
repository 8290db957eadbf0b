#pragma once
// What tells one version of a file on disk from another: its identity (device and inode, which a
// replacing save changes), size and modification time to the nanosecond.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ov {

struct FileStamp {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;

    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at `path` (a file-system path in its own bytes); `exists` is false when
// there is nothing there.
FileStamp StampOf(const std::string& path);

// A stamp as one line of text and back; nothing for text that is no stamp.
std::string StampText(const FileStamp& stamp);
std::optional<FileStamp> ParseStamp(std::string_view text);

} // namespace ov
