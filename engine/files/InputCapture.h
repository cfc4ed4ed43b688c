#pragma once
// Standard input or a pipe read in the background into an anonymous in-memory file (a
// memfd), which the viewer then opens and pages as the regular file it is, following it
// while the data arrives. Nothing is made on disk; the reading stops at a limit, so that an
// endless pipe cannot take all the memory.
// The state getters are safe for concurrent use with the reader; the rest requires
// external synchronization.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace sorvel {

class InputCapture {
public:
    // 4 GiB or a quarter of the RAM, whichever is less.
    static std::int64_t DefaultLimit();

    // Reads the descriptor, which stays the caller's (standard input: 0).
    static std::unique_ptr<InputCapture> FromDescriptor(int fd,
                                                        std::int64_t limit = DefaultLimit());
    // Opens the FIFO or pipe at `path` (such as /dev/stdin or /dev/fd/63) in the background,
    // so that a FIFO with no writer yet blocks nothing, and reads it.
    static std::unique_ptr<InputCapture> FromPath(const std::string& path,
                                                  std::int64_t limit = DefaultLimit());
    // A path that names a FIFO (a named pipe, or a pipe's /dev/fd name): what FromPath takes,
    // and a plain opening refuses.
    static bool IsPipe(const std::string& path);

    // Stops the reader at once and closes the in-memory file.
    ~InputCapture();
    InputCapture(const InputCapture&) = delete;
    InputCapture& operator=(const InputCapture&) = delete;

    // The in-memory file, to open for reading: /proc/self/fd/N.
    const std::string& Path() const { return path_; }
    // The bytes read so far.
    std::int64_t Bytes() const { return bytes_.load(); }
    std::int64_t Limit() const { return limit_; }
    // The input has ended: its writer closed it, it failed, or the limit was reached.
    bool Ended() const { return ended_.load(); }
    // The reading stopped at the limit; the rest of the input was not read.
    bool Truncated() const { return truncated_.load(); }
    // The system's reason (in English) and its errno when opening or reading the input
    // failed, once Ended; empty and 0 otherwise.
    std::string Failure() const;
    int FailureErrno() const { return error_.load(); }
    // Blocks until the input has ended.
    void Wait() const;

private:
    InputCapture(std::int64_t limit);
    void Start(int fd, std::string path);
    void Read(int fd);
    void End(int error, bool truncated);

    std::int64_t limit_;
    int memfd_ = -1;
    int stopFd_ = -1;  // an eventfd the destructor raises to wake the reader
    std::string path_;
    std::atomic<std::int64_t> bytes_ = 0;
    std::atomic<bool> ended_ = false;
    std::atomic<bool> truncated_ = false;
    std::atomic<int> error_ = 0;
    std::thread reader_;
};

}  // namespace sorvel
