// Long in-file scans: their progress told to the window, and their stop.
#include <algorithm>
#include <chrono>

#include "Viewer.h"

namespace sorvel {
namespace {

// Thrown from the events callback to end a scan that was told to stop; the scan closes its
// file and joins its thread on the way out, and Scan turns it into "nothing".
struct ScanStopped {};

}  // namespace

std::optional<std::int64_t> Viewer::Scan(
    std::int64_t start, std::int64_t total,
    const std::function<std::int64_t(FileSearchOptions)>& scan) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point began = Clock::now();
    std::int64_t done = 0;
    ++scans_;
    struct Ended {
        Viewer& View;
        ~Ended() {
            View.Surface.EndScanProgress();
            if (--View.scans_ == 0) View.stopScans_ = false;
        }
    } ended{*this};
    // The flag is looked at only where the scan already stops for events.
    FileSearchOptions options = FastSearchOptions([&] {
        done = std::min<std::int64_t>(total, done + static_cast<std::int64_t>(SearchEventBytes));
        const std::chrono::duration<double> seconds = Clock::now() - began;
        Surface.ShowScanProgress({done, total, start + done, seconds.count()});
        Messages.ProcessPendingEvents();
        if (stopScans_) throw ScanStopped{};
    });
    try {
        return scan(std::move(options));
    } catch (const ScanStopped&) {
        return std::nullopt;
    }
}

void Viewer::StopScan() {
    if (scans_ > 0) stopScans_ = true;
}

}  // namespace sorvel
