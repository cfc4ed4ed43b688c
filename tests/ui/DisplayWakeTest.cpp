#include "DisplayWake.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace sorvel {
namespace {

using namespace std::chrono_literals;

struct Pipe {
    int ends[2] = {-1, -1};
    Pipe() { EXPECT_EQ(pipe(ends), 0); }
    ~Pipe() {
        close(ends[0]);
        close(ends[1]);
    }
    void Put() const { EXPECT_EQ(write(ends[1], "x", 1), 1); }
    void Take() const {
        char byte = 0;
        EXPECT_EQ(read(ends[0], &byte, 1), 1);
    }
};

// The GUI thread waits for the display's reader to take what came, and no longer than its
// limit when nothing takes it.
TEST(DisplayWake, WaitsWhileThereIsSomethingToReadAndNoLongerThanItsLimit) {
    Pipe pipe;
    EXPECT_TRUE(WaitWhileReadable(pipe.ends[0], 0us));  // nothing came

    pipe.Put();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(WaitWhileReadable(pipe.ends[0], 20ms));  // nobody takes it
    EXPECT_GE(std::chrono::steady_clock::now() - start, 20ms);

    std::thread reader([&pipe] {
        std::this_thread::sleep_for(5ms);
        pipe.Take();
    });
    EXPECT_TRUE(WaitWhileReadable(pipe.ends[0], 10s));  // taken by the other thread
    reader.join();
}

}  // namespace
}  // namespace sorvel
