#pragma once
// The process's peak resident memory so far, for benches that print what a step holds.

#include <sys/resource.h>

#include <cstdint>

namespace sorvel::bench {

inline std::int64_t PeakKiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace sorvel::bench
