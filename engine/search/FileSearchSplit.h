#pragma once
// One thread or many: the whole scan of a job, in one range or split into pieces that
// threads read and scan, with the events clock on the caller's thread. Internal to the
// search; built on the scan of a range (FileSearchScan.h).

#include <cstddef>
#include <cstdint>

#include "search/FileSearch.h"
#include "search/FileSearchScan.h"

namespace sorvel {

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

// The whole scan of the job: from SplitFrom bytes on, split into pieces read and scanned by
// threads of their own (the first piece in the scan's order that holds an occurrence
// decides); in one thread below that, or when no thread could be started.
SearchHit RunScan(const ScanJob& job, const FileSearchOptions& options,
                  const ScanSettings& settings);

}  // namespace sorvel
