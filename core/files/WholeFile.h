#pragma once
// Reading and writing a file as a whole, so that no failure passes for success: only regular
// files are read or written, every byte is counted, the new bytes reach the disk before they
// replace the old ones, and a failed write leaves the old file whole.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ov {

struct FileError {
    enum class Kind { System, NotRegularFile, TooLarge };
    Kind kind = Kind::System;
    int code = 0; // the errno value of a System error
};

struct FileBytes {
    std::string bytes;
    std::optional<FileError> error;
};

// The bytes of the regular file at `path`, or a symbolic link to one. A folder is a System error
// (EISDIR); a pipe, a device or a socket is refused before it is opened, so it never blocks and
// is never read without end; a file of more than `maxBytes` is TooLarge.
FileBytes ReadWholeFile(const std::string& path, std::size_t maxBytes);

// The new content of a file, handed over a piece at a time, so that it need not be whole in
// memory. It is read once, from its first piece to its last.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The number of bytes the pieces hold in all: asked before the first piece where the file is
    // written in place, otherwise only after the last.
    virtual std::size_t Size() = 0;
    // The next piece, empty after the last; valid until the next call.
    virtual std::string_view Next() = 0;
    // Whether the bytes may take the file's place, asked once before the file changes: after the
    // last piece where the bytes are written aside first (a new file, or a copy that replaces the
    // file), before the first where they go into the file itself. No stops the write with
    // ECANCELED, the file as it was.
    virtual bool MayWrite() { return true; }
};

// Makes the bytes the content of the regular file at `path`, or of the file a symbolic link there
// points to; the link stays a link. A new file gets its name only once whole (written unnamed
// first, where the file system allows it). An existing file is replaced by a complete copy written
// beside it, with its permissions and owner. Where that copy cannot be made, or could not keep
// the owner, or other hard links share the file, the bytes are written into the file itself,
// once the room for them has been taken. A file that is not writable is left alone. Pieces that
// do not add up to the size the source gives are a failed write (EIO).
std::optional<FileError> WriteWholeFile(const std::string& path, ByteSource& bytes);
std::optional<FileError> WriteWholeFile(const std::string& path, std::string_view bytes);

// The file that `path` names once every symbolic link in its last part is followed; it need
// not exist.
std::string FollowLinks(const std::string& path);

// An exclusive lock for one read-modify-write of the file at `path` among processes, held while
// this object lives. The file is made, empty, when it does not exist. A file that replaces the
// locked one while another process waits is locked in its turn. Where the file system has no
// locks, or the file cannot be opened, nothing is locked and the write that follows goes ahead
// or fails on its own.
class FileLock {
public:
    explicit FileLock(const std::string& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

} // namespace ov
