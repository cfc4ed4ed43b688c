#pragma once
// Read-only access to the files on view. A file is opened, read and closed within one
// call; no handle outlives the command that opened it. Nothing is ever written or created.
// There is no share mode on this platform: other programs may open the file meanwhile.

#include <cstddef>
#include <cstdint>
#include <string>

namespace sorvel {

// Size of the regular file that the path names (links followed), or 0 when the path names
// nothing, a folder, or anything else that is not a regular file. The file is not opened.
std::int64_t GetFileSize64(const std::string& path);

// The size a file's bytes give: GetFileSize64, except that a regular file whose size reads
// 0 (most of procfs and sysfs) is read, up to `limit` bytes, and measures what it gave. 0
// when that read fails: the opening that follows says why.
std::int64_t GetContentSize64(const std::string& path, std::size_t limit);

// What tells one state of the regular file at the path from another (all 0 when it names no
// regular file): its size, the time of the last change of its bytes, and, since a file
// replaced by another of the same size may keep the old one's time, which file it is (device
// and inode) and the time of the last change of its status, which no one can set back.
struct FileStamp {
    std::int64_t Size = 0;
    std::int64_t ChangedNanos = 0;
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::int64_t StatusChangedNanos = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp GetFileStamp(const std::string& path);

// A file opened for reading. Opening never blocks (a FIFO with no writer included) and
// refuses anything that is not a regular file with a FileError naming the path.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::string& path);  // throws FileError
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // Reads up to `count` bytes at `offset` into `buffer`; may deliver fewer (end of file,
    // or the file shrank). Returns the number of bytes read. Throws FileError on an I/O error.
    std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) const;
    // The size of the open file now.
    std::int64_t Size() const;

private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace sorvel
