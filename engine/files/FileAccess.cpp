/*
 * Measures files by path and reads them through a descriptor that ReadOnlyFile owns from
 * construction to destruction. GetFileSize64 is the size field of GetFileStamp, so both treat a
 * path that is not a regular file alike: as zero, without an error. ReadOnlyFile throws FileError
 * instead, and GetContentSize64 turns that back into 0.
 */
#include "files/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "files/FileError.h"

namespace sorvel {

std::int64_t GetFileSize64(const std::string& path) { return GetFileStamp(path).Size; }

std::int64_t GetContentSize64(const std::string& path, std::size_t limit) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
    if (info.st_size != 0) return static_cast<std::int64_t>(info.st_size);
    try {
        const ReadOnlyFile file(path);
        std::vector<char> bytes(limit);
        return static_cast<std::int64_t>(file.ReadAt(0, bytes.data(), limit));
    } catch (const FileError&) {
        return 0;
    }
}

FileStamp GetFileStamp(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    // Seconds and nanoseconds become one number, so 2 s and 5 ns give 2000000005 and stamps
    // differing by less than a second still compare unequal.
    const auto nanos = [](const timespec& time) {
        return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
    };
    return {static_cast<std::int64_t>(info.st_size), nanos(info.st_mtim),
            static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            nanos(info.st_ctim)};
}

ReadOnlyFile::ReadOnlyFile(const std::string& path) : path_(path) {
    // O_NONBLOCK keeps a FIFO without a writer from hanging the open.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) throw FileError::FromErrno(path, errno);
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        // Saved first because close may change errno. The descriptor is closed by hand, as the
        // destructor does not run when the constructor throws.
        const int error = errno;
        ::close(fd_);
        throw FileError::FromErrno(path, error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd_);
        // A folder opens for reading without an error, so its EISDIR is supplied here.
        throw S_ISDIR(info.st_mode) ? FileError(path, EISDIR)
                                    : FileError(path, FileFault::NotRegularFile);
    }
}

ReadOnlyFile::~ReadOnlyFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::size_t ReadOnlyFile::ReadAt(std::int64_t offset, void* buffer, std::size_t count) const {
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        // pread may deliver less than asked, so the loop continues from the bytes already read.
        // Asking for 20 bytes at offset 4 of a 10-byte file gets 6, then 0, and returns 6.
        const ssize_t got = ::pread(fd_, out + done, count - done,
                                    static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (got < 0) {
            if (errno == EINTR) continue;
            throw FileError::FromErrno(path_, errno, FileAction::Read);
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

std::int64_t ReadOnlyFile::Size() const {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) throw FileError::FromErrno(path_, errno, FileAction::Read);
    return static_cast<std::int64_t>(info.st_size);
}

}  // namespace sorvel
