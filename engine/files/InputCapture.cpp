/*
 * Copies a pipe or descriptor into a memfd on a background thread, while other threads follow its
 * growth through the atomic counters. The factories build the object and start the thread, which
 * polls the input together with an eventfd, so that the destructor can wake it even when no data
 * comes. Each way out of the reading goes through End, which publishes the result and wakes Wait.
 * The destructor joins the thread before it closes the descriptors the thread uses.
 */
#include "files/InputCapture.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "files/FileError.h"

namespace sorvel {
namespace {

constexpr std::int64_t FourGiB = std::int64_t{4} << 30;
// The most one read takes, 1 MiB; the buffer is held for as long as the reader runs.
constexpr std::size_t ChunkBytes = 1 << 20;

}  // namespace

std::int64_t InputCapture::DefaultLimit() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return FourGiB;
    // With 8 GiB of RAM this gives 2 GiB; from 16 GiB up the cap of 4 GiB holds.
    return std::min(FourGiB, static_cast<std::int64_t>(pages) * pageSize / 4);
}

bool InputCapture::IsPipe(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

InputCapture::InputCapture(std::int64_t limit) : limit_(std::max<std::int64_t>(limit, 0)) {
    memfd_ = ::memfd_create("sorvel-input", MFD_CLOEXEC);
    if (memfd_ < 0) throw FileError::FromErrno("memfd", errno);
    stopFd_ = ::eventfd(0, EFD_CLOEXEC);
    if (stopFd_ < 0) {
        // Saved before close, which may change errno. The destructor does not run when a
        // constructor throws, so the memfd has to be closed here.
        const int error = errno;
        ::close(memfd_);
        throw FileError::FromErrno("eventfd", error);
    }
    path_ = "/proc/self/fd/" + std::to_string(memfd_);
}

std::unique_ptr<InputCapture> InputCapture::FromDescriptor(int fd, std::int64_t limit) {
    // The constructor is private, out of make_unique's reach. The thread keeps `this`, so the
    // object must stay at one address.
    std::unique_ptr<InputCapture> capture(new InputCapture(limit));
    capture->Start(fd, {});
    return capture;
}

std::unique_ptr<InputCapture> InputCapture::FromPath(const std::string& path, std::int64_t limit) {
    std::unique_ptr<InputCapture> capture(new InputCapture(limit));
    capture->Start(-1, path);
    return capture;
}

void InputCapture::Start(int fd, std::string path) {
    reader_ = std::thread([this, fd, path = std::move(path)] {
        if (path.empty()) {
            Read(fd);
            return;
        }
        // Without O_NONBLOCK, opening a FIFO waits for its writer and could not be stopped.
        const int opened = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (opened < 0) {
            End(errno, false);
            return;
        }
        Read(opened);
        ::close(opened);
    });
}

void InputCapture::Read(int fd) {
    std::vector<char> chunk(ChunkBytes);
    // A FIFO opened before its writer reads as ended until one comes: the end is the
    // hang-up once a writer has been seen (or any end for standard input, which has one).
    while (true) {
        // Checked before the read so that `room` is at least 1: a read of 0 bytes can then only
        // mean the end of the input. A limit of 0 ends here at once, as truncated.
        if (bytes_.load() >= limit_) {
            End(0, true);
            return;
        }
        pollfd waits[2] = {{fd, POLLIN, 0}, {stopFd_, POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0) {
            if (errno == EINTR) continue;
            End(errno, false);
            return;
        }
        // The stop is looked at before the data, so a writer that never pauses cannot delay the
        // destructor.
        if (waits[1].revents) {
            End(0, false);
            return;
        }
        if ((waits[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
        const std::int64_t room = limit_ - bytes_.load();
        const ssize_t got = ::read(fd, chunk.data(),
                                   static_cast<std::size_t>(std::min<std::int64_t>(
                                       room, static_cast<std::int64_t>(chunk.size()))));
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            End(errno, false);
            return;
        }
        if (got == 0) {
            End(0, false);
            return;
        }
        // A write may take only part of the chunk, so it is repeated from where the last one
        // stopped.
        for (ssize_t written = 0; written < got;) {
            const ssize_t put =
                ::write(memfd_, chunk.data() + written, static_cast<std::size_t>(got - written));
            if (put < 0) {
                if (errno == EINTR) continue;
                End(errno, false);
                return;
            }
            written += put;
        }
        // Counted only after the whole chunk is in the memfd, so Bytes() never promises data that
        // is not there yet.
        bytes_ += got;
    }
}

void InputCapture::End(int error, bool truncated) {
    error_ = error;
    truncated_ = truncated;
    // Set last: whoever sees Ended() true also sees the final error and truncation.
    ended_ = true;
    ended_.notify_all();
}

std::string InputCapture::Failure() const {
    const int error = error_.load();
    return error == 0 ? std::string() : std::string(std::strerror(error));
}

void InputCapture::Wait() const {
    while (!ended_.load()) ended_.wait(false);
}

InputCapture::~InputCapture() {
    // An eventfd takes exactly 8 bytes, and the count stays raised as nobody reads it, so a reader
    // that polls later still sees it.
    const std::uint64_t one = 1;
    if (::write(stopFd_, &one, sizeof one) < 0) {
        // The reader ends at its next wake-up anyway.
    }
    if (reader_.joinable()) reader_.join();
    ::close(stopFd_);
    ::close(memfd_);
}

}  // namespace sorvel
