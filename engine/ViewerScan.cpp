// Long in-file scans: their progress told to the window, and their stop.
#include <chrono>

#include "Viewer.h"

namespace sorvel {

std::optional<std::int64_t> Viewer::Scan(
    const std::function<SearchHit(const FileSearchOptions&)>& scan) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point began = Clock::now();
    ++scans_;
    struct Ended {
        Viewer& View;
        ~Ended() {
            View.Surface.EndScanProgress();
            if (--View.scans_ == 0) View.stopScans_ = std::stop_source();
        }
    } ended{*this};
    FileSearchOptions options;
    options.Progress = [&](const SearchProgress& progress) {
        const std::chrono::duration<double> seconds = Clock::now() - began;
        Surface.ShowScanProgress(
            {progress.Scanned, progress.Total, progress.Reached, seconds.count()});
    };
    options.ProcessEvents = [this] { Messages.ProcessPendingEvents(); };
    // Looked at only where the scan already stops for events.
    options.Stop = stopScans_.get_token();
    const SearchHit hit = scan(options);
    if (hit.Stopped) return std::nullopt;
    return hit.Offset;
}

void Viewer::StopScan() {
    if (scans_ > 0) stopScans_.request_stop();
}

}  // namespace sorvel
