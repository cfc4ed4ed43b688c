// Standard input and pipes read in the background into an in-memory file: everything that
// arrives, slowly or after a wait for the writer, readable as a regular file while it
// arrives; the limit; and a reader that never sees an end still stops with the capture.
#include "files/InputCapture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "TempFolder.h"
#include "files/FileAccess.h"

namespace sorvel {
namespace {

using namespace std::chrono_literals;

// What the in-memory file holds now, read as the viewer reads a file.
std::string Captured(const InputCapture& capture) {
    ReadOnlyFile file(capture.Path());
    std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
    bytes.resize(file.ReadAt(0, bytes.data(), bytes.size()));
    return bytes;
}

// `total` bytes of a repeating pattern, written in pieces with a pause after each.
void WriteSlowly(int fd, std::size_t total, std::size_t piece, std::chrono::milliseconds pause) {
    std::string data;
    for (std::size_t i = 0; i < total; ++i) data += static_cast<char>('a' + i % 23);
    for (std::size_t done = 0; done < total; done += piece) {
        const std::size_t count = std::min(piece, total - done);
        ASSERT_EQ(::write(fd, data.data() + done, count), static_cast<ssize_t>(count));
        std::this_thread::sleep_for(pause);
    }
}

TEST(InputCapture, ReadsAPipeArrivingSlowlyWhileItIsReadable) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::size_t total = 10 << 20;
    auto capture = InputCapture::FromDescriptor(ends[0]);
    EXPECT_EQ(GetFileStamp(capture->Path()).Size, 0);  // a regular file from the start
    std::thread writer([&] { WriteSlowly(ends[1], total, 256 << 10, 5ms); });
    // While it arrives, what is there can be read, and it grows.
    while (capture->Bytes() == 0) std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(capture->Ended());
    EXPECT_GT(Captured(*capture).size(), 0u);
    writer.join();
    ::close(ends[1]);
    capture->Wait();
    ::close(ends[0]);
    const std::string bytes = Captured(*capture);
    ASSERT_EQ(bytes.size(), total);
    EXPECT_EQ(bytes.substr(total - 3), std::string({'a' + (total - 3) % 23, 'a' + (total - 2) % 23,
                                                    'a' + (total - 1) % 23}));
    EXPECT_FALSE(capture->Truncated());
    EXPECT_EQ(capture->Failure(), "");
}

TEST(InputCapture, StopsAtTheLimit) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    auto capture = InputCapture::FromDescriptor(ends[0], 1000);
    std::thread writer([&] { WriteSlowly(ends[1], 5000, 700, 0ms); });
    capture->Wait();
    EXPECT_TRUE(capture->Truncated());
    EXPECT_EQ(capture->Bytes(), 1000);
    EXPECT_EQ(Captured(*capture).size(), 1000u);
    writer.join();  // what is left unread fits the pipe's buffer
    ::close(ends[0]);
    ::close(ends[1]);
    EXPECT_LE(InputCapture::DefaultLimit(), std::int64_t{4} << 30);
    EXPECT_GT(InputCapture::DefaultLimit(), 0);
}

TEST(InputCapture, AFifoWaitsForItsWriterWithoutBlocking) {
    test::TempFolder folder;
    const std::string fifo = folder.PathOf("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_TRUE(InputCapture::IsPipe(fifo));
    EXPECT_FALSE(InputCapture::IsPipe(folder.Write("plain", "x")));
    auto capture = InputCapture::FromPath(fifo);
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(capture->Ended());  // no writer yet is no end
    {
        std::ofstream writer(fifo);
        writer << "late data";
    }
    capture->Wait();
    EXPECT_EQ(Captured(*capture), "late data");
}

TEST(InputCapture, EndsWithTheReasonOrWhenDropped) {
    auto missing = InputCapture::FromPath("/nonexistent/fifo");
    missing->Wait();
    EXPECT_NE(missing->Failure(), "");
    // A pipe that never ends: dropping the capture stops its reader.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    auto endless = InputCapture::FromDescriptor(ends[0]);
    ASSERT_EQ(::write(ends[1], "abc", 3), 3);
    while (endless->Bytes() < 3) std::this_thread::sleep_for(1ms);
    endless.reset();
    ::close(ends[0]);
    ::close(ends[1]);
}

}  // namespace
}  // namespace sorvel
