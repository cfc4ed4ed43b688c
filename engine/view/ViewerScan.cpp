// Long in-file scans: their progress told to the window, and their stop.
#include <chrono>

#include "view/Viewer.h"

namespace sorvel {

bool Viewer::RefusedWhileScanning() {
    // A second scan would run inside the first one's events, and each press of F3 would
    // nest one more: threads, memory and the stack grew without limit.
    if (scans_ == 0) return false;
    Surface.ShowScanNote(ScanRunningNote);
    return true;
}

std::optional<std::int64_t> Viewer::Scan(
    const std::function<SearchHit(const FileSearchOptions&)>& scan) {
    if (RefusedWhileScanning()) return std::nullopt;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point began = Clock::now();
    FileSearchOptions options;
    options.Progress = [&](const SearchProgress& progress) {
        const std::chrono::duration<double> seconds = Clock::now() - began;
        Surface.ShowScanProgress(
            {progress.Scanned, progress.Total, progress.Reached, seconds.count()});
    };
    options.ProcessEvents = [this] { Messages.ProcessPendingEvents(); };
    // Looked at only where the scan already stops for events.
    options.Stop = stopScans_.get_token();
    ++scans_;
    SearchHit hit;
    try {
        hit = scan(options);
    } catch (...) {  // a file that cannot be read ends the scan too
        EndScan();
        throw;
    }
    EndScan();
    if (hit.Stopped) return std::nullopt;
    return hit.Offset;
}

void Viewer::EndScan() {
    Surface.EndScanProgress();
    if (--scans_ == 0) stopScans_ = std::stop_source();
}

void Viewer::StopScan() {
    if (scans_ > 0) stopScans_.request_stop();
}

}  // namespace sorvel
