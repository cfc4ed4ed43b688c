#include "FileSearch.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>

#include "FileAccess.h"
#include "FileSearchPattern.h"
#include "FileSearchReads.h"

namespace sorvel {
namespace {

bool Has(ScanKernel kernel) {
    const auto kernels = AvailableScanKernels();
    return std::find(kernels.begin(), kernels.end(), kernel) != kernels.end();
}

}  // namespace

RegionFinder FinderFor(ScanKernel kernel) {
#if defined(__x86_64__)
    if (kernel == ScanKernel::Avx2 && Has(ScanKernel::Avx2)) return FindInRegionAvx2;
    if (kernel != ScanKernel::Plain) return FindInRegionSse2;
#endif
    (void)kernel;
    return FindInRegionPlain;
}

std::vector<ScanKernel> AvailableScanKernels() {
    std::vector<ScanKernel> kernels{ScanKernel::Plain};
#if defined(__x86_64__)
    kernels.push_back(ScanKernel::Sse2);
    if (__builtin_cpu_supports("avx2")) kernels.push_back(ScanKernel::Avx2);
#endif
    return kernels;
}

const char* ScanKernelName(ScanKernel kernel) {
    switch (kernel) {
        case ScanKernel::Plain:
            return "plain";
        case ScanKernel::Sse2:
            return "sse2";
        case ScanKernel::Avx2:
            return "avx2";
    }
    return "?";
}

ByteReader MemoryReader(const std::string& data) {
    return [&data](std::int64_t offset, void* buffer, std::size_t count) {
        const auto at = static_cast<std::size_t>(offset);
        const std::size_t got = at < data.size() ? std::min(count, data.size() - at) : 0;
        std::memcpy(buffer, data.data() + at, got);
        return got;
    };
}

FileSearchOptions FastSearchOptions(std::function<void()> processEvents) {
    FileSearchOptions options;
    options.Kernel = AvailableScanKernels().back();
    options.ProcessEvents = std::move(processEvents);
    return options;
}

namespace {

// Told each chunk's size as it is read; returning false ends the scan.
using ChunkRead = std::function<bool(std::size_t got)>;

// The first match that lies wholly in the bytes from `first` up to `last`, or -1.
std::int64_t ScanBytes(const ByteReader& read, std::int64_t first, std::int64_t last,
                       const PreparedPattern& prepared, RegionFinder find, std::size_t readBytes,
                       const ChunkRead& onChunk) {
    // The last n - 1 bytes of each region are copied in front of the next chunk, so an
    // occurrence across a read boundary is found whole, at its true offset.
    const std::size_t keep = prepared.Length - 1;
    SearchReads reads(read, first, last, readBytes, keep);
    const std::uint8_t* regionEnd = nullptr;
    std::size_t carry = 0;
    for (;;) {
        const ReadChunk chunk = reads.Next();
        if (chunk.Got == 0 || !onChunk(chunk.Got)) return -1;
        if (carry != 0) std::memcpy(chunk.Into - carry, regionEnd - carry, carry);
        const std::ptrdiff_t at = find(prepared, chunk.Into - carry, carry + chunk.Got);
        if (at >= 0) return chunk.Offset - static_cast<std::int64_t>(carry) + at;
        carry = std::min(keep, carry + chunk.Got);
        regionEnd = chunk.Into + chunk.Got;
    }
}

// Events after every SearchEventBytes bytes scanned, by either thread.
class EventClock {
public:
    explicit EventClock(const std::function<void()>& processEvents) : events_(processEvents) {}
    // As many calls as periods passed, also when the other thread's bytes come in a batch.
    void Scanned(std::size_t bytes) {
        for (since_ += bytes; since_ >= SearchEventBytes; since_ -= SearchEventBytes) {
            if (events_) events_();
        }
    }

private:
    const std::function<void()>& events_;
    std::size_t since_ = 0;
};

// The second half of a split search, on a thread of its own. It only reads and scans;
// the caller's thread keeps the events.
class HalfScan {
public:
    HalfScan(const ByteReader& read, std::int64_t first, std::int64_t last,
             const PreparedPattern& prepared, RegionFinder find, std::size_t readBytes)
        : thread_([=, this, &read, &prepared] {
              try {
                  result_ = ScanBytes(read, first, last, prepared, find, readBytes,
                                      [this](std::size_t got) {
                                          bytes_.fetch_add(got);
                                          Tick();
                                          return !stop_.load();
                                      });
              } catch (...) {
                  error_ = std::current_exception();
              }
              done_.store(true);
              Tick();
          }) {}
    ~HalfScan() {
        stop_.store(true);
        thread_.join();
    }
    HalfScan(const HalfScan&) = delete;
    HalfScan& operator=(const HalfScan&) = delete;

    void Stop() { stop_.store(true); }
    // Bytes it scanned since the last call.
    std::size_t TakeBytes() {
        const std::size_t now = bytes_.load();
        const std::size_t taken = now - taken_;
        taken_ = now;
        return taken;
    }
    // Waits for its result, telling `clock` what it scans meanwhile.
    std::int64_t Result(EventClock& clock) {
        for (std::uint64_t seen = ticks_.load(); !done_.load(); seen = ticks_.load()) {
            clock.Scanned(TakeBytes());
            ticks_.wait(seen);
        }
        clock.Scanned(TakeBytes());
        if (error_) std::rethrow_exception(error_);
        return result_;
    }

private:
    void Tick() {
        ticks_.fetch_add(1);
        ticks_.notify_all();
    }

    std::atomic<std::size_t> bytes_{0};
    std::atomic<std::uint64_t> ticks_{0};
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    std::size_t taken_ = 0;
    std::int64_t result_ = -1;
    std::exception_ptr error_;
    std::thread thread_;  // last: starts once everything it uses exists
};

}  // namespace

std::int64_t FindInSource(const ByteReader& read, std::int64_t size, std::string_view pattern,
                          std::int64_t startOffset, const CaseTables& tables,
                          const FileSearchOptions& options) {
    const auto n = static_cast<std::int64_t>(pattern.size());
    const std::int64_t offset = std::max<std::int64_t>(startOffset, 0);
    if (n == 0 || offset >= size || n > size - offset) return -1;

    const PreparedPattern prepared = PreparePattern(pattern, tables);
    const RegionFinder find = FinderFor(options.Kernel);
    EventClock clock(options.ProcessEvents);
    const auto scanned = [&clock](std::size_t got) {
        clock.Scanned(got);
        return true;
    };
    // Two threads each read and scan half the bytes, in caches of their own; the first
    // half's match, if any, is the first.
    const std::int64_t middle = offset + (size - offset) / 2;
    if (size - offset < options.SplitFrom || middle <= offset)
        return ScanBytes(read, offset, size, prepared, find, options.ReadBytes, scanned);
    std::optional<HalfScan> second;
    try {
        second.emplace(read, middle, size, prepared, find, options.ReadBytes);
    } catch (const std::system_error&) {  // no thread to be had: one scan does it all
        return ScanBytes(read, offset, size, prepared, find, options.ReadBytes, scanned);
    }
    const std::int64_t first = ScanBytes(read, offset, std::min(size, middle + n - 1), prepared,
                                         find, options.ReadBytes, [&](std::size_t got) {
                                             clock.Scanned(got + second->TakeBytes());
                                             return true;
                                         });
    if (first >= 0) {
        second->Stop();
        return first;
    }
    return second->Result(clock);
}

std::int64_t SearchFile(
    const std::string& path, std::string_view pattern,
    const std::function<std::int64_t(const ByteReader&, std::int64_t)>& search) {
    if (path.empty() || pattern.empty()) return -1;
    const std::int64_t size = GetFileSize64(path);
    if (size <= 0) return -1;
    const ReadOnlyFile file(path);
    const ByteReader read = [&file](std::int64_t offset, void* buffer, std::size_t count) {
        return file.ReadAt(offset, buffer, count);
    };
    return search(read, size);
}

std::int64_t FindInFile(const std::string& path, std::string_view pattern, std::int64_t startOffset,
                        const CaseTables& tables, const FileSearchOptions& options) {
    return SearchFile(path, pattern, [&](const ByteReader& read, std::int64_t size) {
        return FindInSource(read, size, pattern, startOffset, tables, options);
    });
}

}  // namespace sorvel
