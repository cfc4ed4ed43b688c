#pragma once
// The scan of a byte source: one range read and scanned in one thread, and the whole scan
// with the settings that tests and benches turn (kernel, read size, when and how to split).
// Internal to the search.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "search/FileSearch.h"
#include "search/FileSearchKernels.h"
#include "search/FileSearchPattern.h"
#include "search/FileSearchReads.h"

namespace sorvel {

// Bytes of one read: large enough that the calls cost nothing, small enough that the
// bytes just read are still in the processor's cache when they are scanned.
inline constexpr std::size_t SearchReadBytes = std::size_t{256} * 1024;

struct ScanSettings {
    ScanKernel Kernel = FastestScanKernel();
    // Size of one read; any value from 1 works (tests use small ones to cross many reads).
    std::size_t ReadBytes = SearchReadBytes;
    // From this many bytes to scan, the scan is split into pieces that threads read and
    // scan (the events stay on the caller's thread); tests set it low to split small scans.
    std::int64_t SplitFrom = std::int64_t{8} << 20;
    // Threads of a split scan; 0: as many as the cores this process may use, at most 8.
    int Threads = 0;
    // Bytes of one piece of a split scan; 0: chosen from the size and the threads.
    std::int64_t PieceBytes = 0;
    // In place of the kernel's scan (a bench's read-only baseline); null: the kernel's.
    RegionFinder Finder = nullptr;
};

// What one scan looks for and where: the first (or, backwards, the last) occurrence of the
// pattern that lies wholly in the bytes from First up to Last.
struct ScanJob {
    const ByteReader& Read;
    const PreparedPattern& Pattern;
    RegionFinder Find;
    std::int64_t First = 0;
    std::int64_t Last = 0;
    bool Backward = false;
};

// Told each chunk as it is read (its offset and the bytes it got); false ends the scan.
using ChunkRead = std::function<bool(std::int64_t offset, std::size_t got)>;

// How the scan of one range ended.
struct RangeEnd {
    std::int64_t Offset = -1;  // the occurrence, or -1
    // The range was not scanned to its end: the source gave no bytes where some were
    // asked for, or `onChunk` said to stop.
    bool CutShort = false;
};

// The first (backwards: the last) occurrence that lies wholly in the bytes from `first` up
// to `last`, read into `slots` in one thread.
RangeEnd ScanRange(const ScanJob& job, const ReadSlots& slots, std::int64_t first,
                   std::int64_t last, const ChunkRead& onChunk);

// The whole scan of the job, split or in one thread as the settings say.
SearchHit RunScan(const ScanJob& job, const FileSearchOptions& options,
                  const ScanSettings& settings);

// SearchInSource and FindInSource with the given settings.
SearchHit SearchInSourceWith(const ByteReader& read, std::int64_t size,
                             const SearchPattern& pattern, SearchDirection direction,
                             std::int64_t from, const FileSearchOptions& options,
                             const ScanSettings& settings);
std::int64_t FindInSourceWith(const ByteReader& read, std::int64_t size, std::string_view pattern,
                              std::int64_t startOffset, const CaseTables& tables,
                              const FileSearchOptions& options, const ScanSettings& settings);

}  // namespace sorvel
