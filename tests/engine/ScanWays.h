#pragma once
// The ways of running one scan that must all give the same result: every kernel, in one
// thread across small reads, and split into small pieces for three threads.

#include <string>
#include <string_view>
#include <vector>

#include "search/FileSearchScan.h"

namespace sorvel::test {

inline std::vector<ScanSettings> EveryScanWay() {
    std::vector<ScanSettings> ways;
    for (const ScanKernel kernel : AvailableScanKernels()) {
        ways.push_back({.Kernel = kernel, .ReadBytes = 4096, .Threads = 1});
        ways.push_back({.Kernel = kernel, .SplitFrom = 2, .Threads = 3, .PieceBytes = 1000});
    }
    return ways;
}

// How a failure names the way.
inline std::string ScanWayName(const ScanSettings& settings) {
    return std::string(ScanKernelName(settings.Kernel)) + ", " + std::to_string(settings.Threads) +
           " threads";
}

// A fixture's bytes with `insert` written over them at `at`.
inline std::string With(std::string bytes, std::size_t at, std::string_view insert) {
    bytes.replace(at, insert.size(), insert);
    return bytes;
}

}  // namespace sorvel::test
