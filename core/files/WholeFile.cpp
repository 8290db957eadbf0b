#include "files/WholeFile.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ov {

namespace {

namespace fs = std::filesystem;

constexpr int MaxLinkHops = 40;         // as many as the system itself follows
constexpr std::size_t CopyNameBytes = 32; // of the file's name in the name of its new copy
constexpr int WriteInPlace = -1;        // what ReplaceThroughCopy says when it cannot do its job
constexpr std::size_t WritebackStretch = 4 << 20; // bytes written before the disk is set to work

FileError SystemError(int code = errno)
{
    return {FileError::Kind::System, code};
}

std::optional<FileError> Outcome(int error)
{
    return error == 0 ? std::nullopt : std::optional(SystemError(error));
}

// Why a file of this kind cannot hold a document; nothing for a regular file.
std::optional<FileError> NotRegular(const struct stat& st)
{
    if (S_ISREG(st.st_mode))
        return std::nullopt;
    if (S_ISDIR(st.st_mode))
        return SystemError(EISDIR);
    return FileError{FileError::Kind::NotRegularFile};
}

// Closes its descriptor when it goes, unless Close() has done so and reported how it went: a
// failed close can be the first news of a failed write.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    int Close() { return ::close(std::exchange(fd_, -1)) == 0 ? 0 : errno; }

private:
    int fd_;
};

// 0 once every byte is written, otherwise the errno value; a short write is followed by
// another, which then says why the rest did not fit.
int WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        if (written == 0)
            return ENOSPC;
        bytes.remove_prefix(std::size_t(written));
    }
    return 0;
}

// Writes every piece; 0 once they are all written and hold the bytes the source says they do.
// A piece that would go past `room` is not written. The disk is set to work on each stretch
// written while the next pieces are made, so the flush at the end waits for little more than
// the last of them; that is only a hint, and any failure is the flush's to report.
int WritePieces(int fd, ByteSource& bytes, std::size_t room = std::numeric_limits<std::size_t>::max())
{
    std::size_t written = 0;
    std::size_t started = 0;
    for (std::string_view piece = bytes.Next(); !piece.empty(); piece = bytes.Next()) {
        if (piece.size() > room - written)
            return EIO;
        if (const int error = WriteAll(fd, piece))
            return error;
        written += piece.size();
        if (written - started >= WritebackStretch) {
            ::sync_file_range(fd, off_t(started), off_t(written - started), SYNC_FILE_RANGE_WRITE);
            started = written;
        }
    }
    return written == bytes.Size() ? 0 : EIO;
}

// Flushes to the disk and closes; 0 only when both worked.
int SyncClose(Descriptor& fd)
{
    if (::fsync(fd.get()) != 0)
        return errno;
    return fd.Close();
}

// The bytes of one string as a source of one piece.
class OnePiece final : public ByteSource {
public:
    explicit OnePiece(std::string_view bytes) : bytes_(bytes), size_(bytes.size()) {}
    std::size_t Size() override { return size_; }
    std::string_view Next() override { return std::exchange(bytes_, {}); }

private:
    std::string_view bytes_;
    std::size_t size_;
};

// Where the file system cannot hold an unnamed file: made under its name and written there.
int CreateNamed(const std::string& path, ByteSource& bytes)
{
    if (!bytes.MayWrite())
        return ECANCELED;
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.get() < 0)
        return errno;
    int error = WritePieces(fd.get(), bytes);
    if (!error)
        error = SyncClose(fd);
    if (error)
        ::unlink(path.c_str());
    return error;
}

// A new file is written unnamed in its folder and given its name only once whole, so nobody (this
// program after a crash included) ever finds it half-written under that name.
int CreateNew(const std::string& path, ByteSource& bytes)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    Descriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (fd.get() < 0)
        return errno == EOPNOTSUPP || errno == EISDIR ? CreateNamed(path, bytes) : errno;
    int error = WritePieces(fd.get(), bytes);
    if (!error && !bytes.MayWrite())
        error = ECANCELED;
    if (!error && ::fsync(fd.get()) != 0)
        error = errno;
    const std::string unnamed = "/proc/self/fd/" + std::to_string(fd.get());
    if (!error && ::linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0)
        error = errno;
    const int closed = fd.Close();
    return error ? error : closed;
}

// A hidden name beside `target` for its new copy, short enough whatever the length of its own
// name, and never cut inside a UTF-8 character.
std::string CopyPattern(const std::string& target)
{
    const fs::path path(target);
    std::string name = path.filename().string();
    if (name.size() > CopyNameBytes) {
        std::size_t cut = CopyNameBytes;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    return (path.parent_path() / ('.' + name + ".XXXXXX")).string();
}

// Writes the bytes to a new file beside `target` that takes its owner and permissions, then
// renames it over `target`. WriteInPlace when that file cannot be made or given the owner,
// before any piece is taken from `bytes`.
int ReplaceThroughCopy(const std::string& target, ByteSource& bytes, const struct stat& old)
{
    std::string copy = CopyPattern(target);
    Descriptor fd(::mkostemp(copy.data(), O_CLOEXEC));
    if (fd.get() < 0)
        return WriteInPlace;
    struct stat made {};
    const bool ownerKept = ::fstat(fd.get(), &made) == 0
        && ((made.st_uid == old.st_uid && made.st_gid == old.st_gid)
            || ::fchown(fd.get(), old.st_uid, old.st_gid) == 0);
    if (!ownerKept) {
        ::unlink(copy.c_str());
        return WriteInPlace;
    }
    int error = ::fchmod(fd.get(), old.st_mode & 07777) == 0 ? 0 : errno;
    if (!error)
        error = WritePieces(fd.get(), bytes);
    if (!error && !bytes.MayWrite())
        error = ECANCELED;
    if (!error)
        error = SyncClose(fd);
    if (!error && ::rename(copy.c_str(), target.c_str()) != 0)
        error = errno;
    if (error)
        ::unlink(copy.c_str());
    return error;
}

// Takes the room for the bytes before the first old byte is overwritten, so a full disk or a
// file-size limit fails while the file is still whole.
int WriteIntoFile(const std::string& target, ByteSource& bytes)
{
    Descriptor fd(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0)
        return errno;
    if (!S_ISREG(st.st_mode))
        return EINVAL;
    if (!bytes.MayWrite())
        return ECANCELED;
    if (bytes.Size() > 0 && ::fallocate(fd.get(), 0, 0, off_t(bytes.Size())) != 0
        && errno != EOPNOTSUPP) {
        const int error = errno;
        // A failed allocation may still have lengthened the file or touched its time; the file is
        // left as it was, so nothing takes it for changed.
        [[maybe_unused]] const int restored = ::ftruncate(fd.get(), st.st_size);
        const struct timespec times[] = {st.st_atim, st.st_mtim};
        ::futimens(fd.get(), times);
        return error;
    }
    if (const int error = WritePieces(fd.get(), bytes, bytes.Size()))
        return error;
    if (::ftruncate(fd.get(), off_t(bytes.Size())) != 0)
        return errno;
    return SyncClose(fd);
}

bool LockExclusive(int fd)
{
    int locked;
    while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {}
    return locked == 0;
}

// Whether `fd` is still the file that `path` names.
bool StillNamed(int fd, const std::string& path)
{
    struct stat held {}, named {};
    if (::fstat(fd, &held) != 0 || ::stat(path.c_str(), &named) != 0)
        return errno != ENOENT;
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

} // namespace

FileBytes ReadWholeFile(const std::string& path, std::size_t maxBytes)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {{}, SystemError()};
    if (const auto refused = NotRegular(st))
        return {{}, refused};
    // Non-blocking, in case a pipe took the file's place since it was looked at.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0)
        return {{}, SystemError()};
    if (const auto refused = NotRegular(st))
        return {{}, refused};
    // One byte more than the size, to see a file that grows while it is read.
    std::string bytes(std::min(std::size_t(st.st_size), maxBytes) + 1, '\0');
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got > maxBytes)
                return {{}, FileError{FileError::Kind::TooLarge}};
            bytes.resize(std::min(2 * got, maxBytes + 1));
        }
        const ssize_t read = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return {{}, SystemError()};
        if (read == 0)
            break;
        got += std::size_t(read);
    }
    bytes.resize(got);
    return {std::move(bytes), std::nullopt};
}

std::optional<FileError> WriteWholeFile(const std::string& path, std::string_view bytes)
{
    OnePiece source(bytes);
    return WriteWholeFile(path, source);
}

// A copy written beside the file can fail at any byte with the file still whole; the file itself
// is only written in when the copy cannot be made, before any byte has been taken from `bytes`.
std::optional<FileError> WriteWholeFile(const std::string& path, ByteSource& bytes)
{
    const std::string target = FollowLinks(path);
    struct stat old {};
    if (::stat(target.c_str(), &old) != 0)
        return errno == ENOENT ? Outcome(CreateNew(target, bytes)) : SystemError();
    if (const auto refused = NotRegular(old))
        return refused;
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return SystemError();
    // Every name of a hard-linked file is to see the new text, so it is written in the file itself.
    int error = old.st_nlink > 1 ? WriteInPlace : ReplaceThroughCopy(target, bytes, old);
    if (error == WriteInPlace)
        error = WriteIntoFile(target, bytes);
    return Outcome(error);
}

std::string FollowLinks(const std::string& path)
{
    fs::path file(path);
    std::error_code error;
    for (int hop = 0; hop < MaxLinkHops && fs::is_symlink(fs::symlink_status(file, error)); ++hop) {
        const fs::path link = fs::read_symlink(file, error);
        if (error)
            break;
        file = link.is_absolute() ? link : file.parent_path() / link;
    }
    return file.string();
}

FileLock::FileLock(const std::string& path)
{
    for (;;) {
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EACCES)
            fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return;
        if (!LockExclusive(fd)) {
            ::close(fd);
            return;
        }
        if (StillNamed(fd, path)) {
            fd_ = fd;
            return;
        }
        // Another process replaced the file while this one waited: lock the new one.
        ::close(fd);
    }
}

FileLock::~FileLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace ov
