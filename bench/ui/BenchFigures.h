#pragma once
// Figures of the window benchmarks: times in microseconds, summed up as the median and
// the 90th percentile of many runs, printed one line each.

#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace sorvel::bench {

// The window benchmarks run offscreen unless a display (or another platform) is given.
inline void OffscreenUnlessDisplay() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

inline double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[at];
}

inline void PrintFigures(const std::string& what, const std::vector<double>& micros) {
    std::printf("%-44s median %9.1f us   p90 %9.1f us   (%zu runs)\n", what.c_str(),
                Percentile(micros, 0.5), Percentile(micros, 0.9), micros.size());
}

inline std::int64_t MonotonicNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace sorvel::bench
