#pragma once
// The events clock of a scan, and a long scan split across threads. Internal.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "FileSearch.h"
#include "FileSearchKernels.h"
#include "FileSearchPattern.h"

namespace sorvel {

// Calls the events callback after every SearchEventBytes bytes scanned, on the thread
// that tells it what was scanned.
class EventClock {
public:
    explicit EventClock(const std::function<void()>& processEvents) : events_(processEvents) {}
    // As many calls as periods passed, also when another thread's bytes come in a batch.
    void Scanned(std::size_t bytes) {
        for (since_ += bytes; since_ >= SearchEventBytes; since_ -= SearchEventBytes) {
            if (events_) events_();
        }
    }

private:
    const std::function<void()>& events_;
    std::size_t since_ = 0;
};

// The first match from `first` up to `last`, with the bytes read and scanned by threads
// of their own while `clock` runs on the caller's thread; nothing when no thread could
// be started (the caller then scans alone).
std::optional<std::int64_t> ScanSplit(const ByteReader& read, std::int64_t first, std::int64_t last,
                                      const PreparedPattern& prepared, RegionFinder find,
                                      std::size_t readBytes, EventClock& clock);

}  // namespace sorvel
