#pragma once
// The in-file search's pattern, prepared once per search, and the kernels that scan one
// buffer for it. Internal to the search (FileSearch.cpp and the kernel sources).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "FileSearch.h"

namespace sorvel {

// Beyond the bytes they scan, the kernels load (and ignore) up to this many bytes.
inline constexpr std::size_t KernelSlack = 64;
// The most pattern positions a kernel tests in parallel before it verifies a candidate.
inline constexpr std::size_t MaxFilterPositions = 16;

struct PreparedPattern {
    std::size_t Length = 0;
    std::vector<std::uint8_t> Upper;  // Upper[k], Lower[k]: the two forms of character k
    std::vector<std::uint8_t> Lower;
    // The two positions of the first filter: the rarest bytes, so that random data
    // rarely passes both.
    std::size_t First = 0;
    std::size_t Second = 0;
    // More positions, tested one by one on the rare chunks that pass the first filter; they
    // keep a pattern of frequent bytes from turning every byte into a verification.
    std::vector<std::size_t> Narrow;
    // The filter tests every position: what passes it is a match.
    bool FilterCoversAll = false;
    // Every filter position's two forms differ in at most one bit b, so a byte x is either
    // form exactly when (x | OrBits[k]) == Value[k], with OrBits[k] = b: one compare, not two.
    bool FilterMasked = false;
    // Every position has the same two forms (a run of one character).
    bool IsRun = false;
    std::vector<std::uint8_t> OrBits;
    std::vector<std::uint8_t> Value;
};

PreparedPattern PreparePattern(std::string_view pattern, const CaseTables& tables);

// Opens the file and runs `search` on its bytes and size, then closes it (on every path);
// -1 without opening anything for an empty path or pattern, or a missing or empty file.
std::int64_t SearchFile(const std::string& path, std::string_view pattern,
                        const std::function<std::int64_t(const ByteReader&, std::int64_t)>& search);

// A kernel: the first i with i + Length <= length at which the pattern matches `data`, or
// -1. `data` must be readable for KernelSlack bytes past `length`.
using RegionFinder = std::ptrdiff_t (*)(const PreparedPattern& pattern, const std::uint8_t* data,
                                        std::size_t length);

// The kernel's scan; a kernel the processor lacks falls back to the best one it has.
RegionFinder FinderFor(ScanKernel kernel);

std::ptrdiff_t FindInRegionPlain(const PreparedPattern& pattern, const std::uint8_t* data,
                                 std::size_t length);
#if defined(__x86_64__)
std::ptrdiff_t FindInRegionSse2(const PreparedPattern& pattern, const std::uint8_t* data,
                                std::size_t length);
std::ptrdiff_t FindInRegionAvx2(const PreparedPattern& pattern, const std::uint8_t* data,
                                std::size_t length);
#endif

}  // namespace sorvel
