#include "FileSearchSplit.h"

#include <atomic>
#include <exception>
#include <system_error>
#include <thread>

#include "FileSearchScan.h"

namespace sorvel {
namespace {

// The second half of a split search, on a thread of its own. It only reads and scans;
// the caller's thread keeps the events.
class HalfScan {
public:
    HalfScan(const ByteReader& read, std::int64_t first, std::int64_t last,
             const PreparedPattern& prepared, RegionFinder find, std::size_t readBytes)
        : thread_([=, this, &read, &prepared] {
              try {
                  const ReadSlots slots(readBytes, prepared.Length - 1, last - first);
                  result_ =
                      ScanRange(read, slots, first, last, prepared, find, [this](std::size_t got) {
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

std::optional<std::int64_t> ScanSplit(const ByteReader& read, std::int64_t first, std::int64_t last,
                                      const PreparedPattern& prepared, RegionFinder find,
                                      std::size_t readBytes, EventClock& clock) {
    // Two threads each read and scan half the bytes, in caches of their own; the first
    // half's match, if any, is the first.
    const auto n = static_cast<std::int64_t>(prepared.Length);
    const std::int64_t middle = first + (last - first) / 2;
    if (middle <= first) return std::nullopt;
    std::optional<HalfScan> second;
    try {
        second.emplace(read, middle, last, prepared, find, readBytes);
    } catch (const std::system_error&) {  // no thread to be had: one scan does it all
        return std::nullopt;
    }
    const ReadSlots slots(readBytes, prepared.Length - 1, middle + n - 1 - first);
    const std::int64_t found = ScanRange(read, slots, first, std::min(last, middle + n - 1),
                                         prepared, find, [&](std::size_t got) {
                                             clock.Scanned(got + second->TakeBytes());
                                             return true;
                                         });
    if (found >= 0) {
        second->Stop();
        return found;
    }
    return second->Result(clock);
}

}  // namespace sorvel
