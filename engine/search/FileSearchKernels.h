#pragma once
// The kernels that scan one buffer for a prepared pattern, and their choice. Internal to
// the search; tests and benches name a kernel to compare them.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sorvel {

struct PreparedPattern;

// The ways to scan a buffer; all give the same result. Plain is portable C++.
enum class ScanKernel { Plain, Sse2, Avx2, Avx512 };

// Beyond the bytes they scan, the kernels load (and ignore) up to this many bytes.
inline constexpr std::size_t KernelSlack = 64;

// A kernel: the first i with i + Length <= length at which the pattern matches `data`, or
// -1. `data` must be readable for KernelSlack bytes past `length`.
using RegionFinder = std::ptrdiff_t (*)(const PreparedPattern& pattern, const std::uint8_t* data,
                                        std::size_t length);

// The kernels this build and processor can run, Plain first; the fastest one is last.
// The processor is asked once; the list is kept.
const std::vector<ScanKernel>& AvailableScanKernels();
inline ScanKernel FastestScanKernel() { return AvailableScanKernels().back(); }
const char* ScanKernelName(ScanKernel kernel);

// The kernel's scan; a kernel the processor lacks falls back to the best one it has.
RegionFinder FinderFor(ScanKernel kernel);

// The kernels themselves, one source each; the x86 ones exist where SORVEL_X86_64 is 1.
std::ptrdiff_t FindInRegionPlain(const PreparedPattern& pattern, const std::uint8_t* data,
                                 std::size_t length);
std::ptrdiff_t FindInRegionSse2(const PreparedPattern& pattern, const std::uint8_t* data,
                                std::size_t length);
std::ptrdiff_t FindInRegionAvx2(const PreparedPattern& pattern, const std::uint8_t* data,
                                std::size_t length);
std::ptrdiff_t FindInRegionAvx512(const PreparedPattern& pattern, const std::uint8_t* data,
                                  std::size_t length);

}  // namespace sorvel
