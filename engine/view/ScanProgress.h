#pragma once
// How far a long in-file scan has come, as the window shows it while the scan runs.

#include <cstdint>
#include <string>
#include <string_view>

namespace sorvel {

// The window shows a scan's progress once it has run this long; a shorter one shows nothing.
inline constexpr double ScanProgressDelaySeconds = 0.3;

struct ScanProgress {
    std::int64_t Done = 0;    // bytes scanned so far
    std::int64_t Total = 0;   // bytes the scan covers
    std::int64_t Offset = 0;  // the file offset the scan has reached
    double Seconds = 0;       // since the scan began
};

// What the overlay says when a search is asked for while a scan runs: none starts.
inline constexpr std::string_view ScanRunningNote = "Поиск уже идёт — Esc остановит";

// 0 to 100, rounded down.
int ScanPercent(const ScanProgress& progress);
// One line for the overlay: the percentage, the offset reached in hex with 0x and the speed,
// e.g. "37%  0x1A2B3C40  2,1 ГБ/с".
std::string ScanProgressText(const ScanProgress& progress);

}  // namespace sorvel
