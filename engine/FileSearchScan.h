#pragma once
// The scan of a byte source: one range in one thread, and the whole search with the
// settings that tests and benches turn (kernel, read size, when to split). Internal.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "FileSearch.h"
#include "FileSearchKernels.h"
#include "FileSearchPattern.h"
#include "FileSearchReads.h"

namespace sorvel {

// Bytes of one read: large enough that the calls cost nothing, small enough that the
// bytes just read are still in the processor's cache when they are scanned.
inline constexpr std::size_t SearchReadBytes = std::size_t{256} * 1024;

struct ScanSettings {
    ScanKernel Kernel = FastestScanKernel();
    // Size of one read; any value from 1 works (tests use small ones to cross many reads).
    std::size_t ReadBytes = SearchReadBytes;
    // From this many bytes to scan, the scan is split across threads (the events stay on
    // the caller's thread); tests set it low to split small searches.
    std::int64_t SplitFrom = std::int64_t{8} << 20;
};

// Told each chunk's size as it is read; returning false ends the scan.
using ChunkRead = std::function<bool(std::size_t got)>;

// The first match that lies wholly in the bytes from `first` up to `last`, or -1.
std::int64_t ScanRange(const ByteReader& read, const ReadSlots& slots, std::int64_t first,
                       std::int64_t last, const PreparedPattern& prepared, RegionFinder find,
                       const ChunkRead& onChunk);

// FindInSource with the given settings.
std::int64_t FindInSourceWith(const ByteReader& read, std::int64_t size, std::string_view pattern,
                              std::int64_t startOffset, const CaseTables& tables,
                              const FileSearchOptions& options, const ScanSettings& settings);

}  // namespace sorvel
