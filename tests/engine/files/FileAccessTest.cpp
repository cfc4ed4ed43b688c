// Read-only file access: sizes from the directory entry, reads that may deliver fewer
// bytes, and opening that never blocks on something that is not a regular file.
#include "files/FileAccess.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "TempFolder.h"
#include "files/FileError.h"

namespace sorvel {
namespace {

// Checks sizes, reads and refusals on real files, so the answers come from the file system itself.
// Asking for a size by path never fails loudly: whatever isn't a regular file gives 0. Opening a
// ReadOnlyFile throws a FileError with path and reason instead, and once open, ReadAt and Size
// follow the file as it is now. The constant is 64 bits wide because the offsets built from it
// don't fit in 32.
constexpr std::int64_t GiB = 1LL << 30;

class FileAccess : public ::testing::Test {
protected:
    // Each test gets a new fixture object and so an empty folder, which lets two tests both create
    // "fifo".
    test::TempFolder Folder;
};

TEST_F(FileAccess, SizeOnlyForRegularFiles) {
    const std::string file = Folder.Write("file", "12345");
    const std::string link = Folder.PathOf("link");
    ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
    const std::string fifo = Folder.PathOf("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    struct Case {
        std::string Path;
        std::int64_t Size;
    };
    // The large file is 42949672963 bytes; cut to 32 bits, that would read as 3. A result of 0
    // doesn't tell an empty file from a missing path, a folder, a pipe or a device.
    const Case cases[] = {
        {file, 5},
        {link, 5},
        {Folder.WriteSparse("40g", 40 * GiB + 3, {}), 40 * GiB + 3},
        {Folder.PathOf("missing"), 0},
        {Folder.Path(), 0},
        {fifo, 0},
        {"/dev/zero", 0},
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(GetFileSize64(c.Path), c.Size) << c.Path;
}

TEST_F(FileAccess, ReadsDeliverWhatIsThereAtAnyOffset) {
    // The marker starts beyond 2147483647, the largest signed 32-bit offset. Everything around it
    // is a hole, which reads as zero bytes.
    const std::string path = Folder.WriteSparse("3g", 3 * GiB, {{2 * GiB + 7, "marker"}});
    const ReadOnlyFile file(path);
    struct Case {
        std::int64_t Offset;
        std::size_t Count;
        std::string Expected;
    };
    // The second case starts two bytes before the marker, so it gets two zeros and then "ma". Its
    // explicit length is needed because a plain literal would end at the first NUL. Starting at or
    // past the end gives 0 bytes, not an error.
    const Case cases[] = {
        {2 * GiB + 7, 6, "marker"},
        {2 * GiB + 5, 4, std::string("\0\0ma", 4)},
        {3 * GiB - 2, 10, std::string("\0\0", 2)},  // at the end: fewer than asked
        {3 * GiB, 10, ""},
        {4 * GiB, 10, ""},
    };
    for (const Case& c : cases) {
        // Guard bytes after the expected count show that nothing past it was written.
        std::string buffer(c.Count + 4, '#');
        const std::size_t got = file.ReadAt(c.Offset, buffer.data(), c.Count);
        EXPECT_EQ(buffer.substr(0, got), c.Expected) << c.Offset;
        // For the read two bytes before the end, the buffer has 14 bytes and 2 are delivered, so
        // the other 12 must still be '#'.
        EXPECT_EQ(buffer.substr(got), std::string(c.Count + 4 - got, '#')) << c.Offset;
    }
    EXPECT_EQ(file.Size(), 3 * GiB);
}

TEST_F(FileAccess, ShrinkingFileReadsLessAndReportsItsNewSize) {
    const std::string path = Folder.Write("shrinks", std::string(1000, 'x'));
    const ReadOnlyFile file(path);
    // The file has to be open before it shrinks, since the test is about a handle that outlives
    // the old size.
    ASSERT_EQ(::truncate(path.c_str(), 10), 0);
    char buffer[100];
    EXPECT_EQ(file.ReadAt(0, buffer, sizeof buffer), 10u);
    // Offset 500 was inside the file when it was opened but now lies past its end, so nothing is
    // delivered.
    EXPECT_EQ(file.ReadAt(500, buffer, sizeof buffer), 0u);
    EXPECT_EQ(file.Size(), 10);
}

TEST_F(FileAccess, RefusesWhatIsNotARegularFileWithoutBlocking) {
    const std::string fifo = Folder.PathOf("fifo");
    // The pipe has no writer, so an ordinary blocking open for reading would wait forever and hang
    // the test here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string socketPath = Folder.PathOf("socket");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The structure starts zeroed and the last byte is never copied over, so the path stays
    // terminated.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    // Binding is what creates the socket's entry in the folder; no listen call is needed for that.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    struct Case {
        std::string Path, Reason;
    };
    // A pipe and a device can be opened, so their refusal has a text of its own, while the other
    // reasons are the system's error messages.
    const Case cases[] = {
        {fifo, "Not a regular file"},
        {"/dev/zero", "Not a regular file"},
        {Folder.Path(), "Is a directory"},
        {Folder.PathOf("missing"), "No such file or directory"},
        {socketPath, "No such device or address"},  // a socket cannot be opened at all
    };
    for (const Case& c : cases) {
        // Catching inside the loop lets the remaining paths be tried after one has been refused.
        try {
            const ReadOnlyFile file(c.Path);
            ADD_FAILURE() << "opened " << c.Path;
        } catch (const FileError& error) {
            EXPECT_EQ(error.Path(), c.Path);
            EXPECT_EQ(error.Reason(), c.Reason) << c.Path;
            EXPECT_NE(std::string(error.what()).find(c.Path), std::string::npos);
        }
    }
    ::close(listener);
}

TEST_F(FileAccess, ErrorNamesTheFullPathOfARelativeName) {
    // The name given is relative, yet the error must hold the current directory, a slash and that
    // name, so a reader can tell which file was meant.
    const std::string cwd = std::filesystem::current_path().string();
    try {
        const ReadOnlyFile file("no-such-file-here");
        ADD_FAILURE() << "opened a missing file";
    } catch (const FileError& error) {
        EXPECT_EQ(error.Path(), cwd + "/no-such-file-here");
    }
}

}  // namespace
}  // namespace sorvel
