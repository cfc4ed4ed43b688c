#pragma once
// The events clock of a scan, and a long scan split into pieces that threads read and
// scan. Internal to the search.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "search/FileSearch.h"

namespace sorvel {

struct ScanJob;
struct ScanSettings;

// Runs the events callbacks after every SearchEventBytes bytes scanned, on the thread that
// tells it what was scanned, and checks for a stop request after them.
class EventClock {
public:
    // `total` bytes to scan, from `start` (backwards: down from it).
    EventClock(const FileSearchOptions& options, std::int64_t total, std::int64_t start);
    // As many periods as `bytes` more complete (also when other threads' bytes come in a
    // batch); `reached` as in SearchProgress. False once a stop was requested.
    bool Scanned(std::size_t bytes, std::int64_t reached);
    bool Stopped() const { return stopped_; }

private:
    const FileSearchOptions& options_;
    SearchProgress progress_;
    std::size_t since_ = 0;
    bool stopped_ = false;
};

// The job's scan split into pieces read and scanned by threads of their own while `clock`
// runs on the caller's thread; the first piece in the scan's order that holds an
// occurrence decides. Nothing when no thread could be started (the caller then scans alone).
std::optional<SearchHit> ScanSplit(const ScanJob& job, const ScanSettings& settings,
                                   EventClock& clock);

}  // namespace sorvel
