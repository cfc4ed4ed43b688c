#pragma once
// The scan of one range of a byte source, read and scanned in one thread, and the settings
// that tests and benches turn (kernel, read size, when and how to split). Internal to the
// search: the split over threads (FileSearchSplit.h) runs this scan, never the other way.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>

#include "search/FileSearch.h"
#include "search/FileSearchKernels.h"
#include "search/FileSearchPattern.h"
#include "search/FileSearchReads.h"
#include "search/RegexPattern.h"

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
    // Threads of a split scan; 0: as many as the cores this process may use (its affinity),
    // fewer only where the scan is too short to give each one a few MiB.
    int Threads = 0;
    // Bytes of one piece of a split scan; 0: chosen from the size and the threads.
    std::int64_t PieceBytes = 0;
    // In place of the kernel's scan (a bench's read-only baseline); null: the kernel's.
    RegionFinder Finder = nullptr;
};

// What one scan looks for and where: the first (or, backwards, the last) occurrence of any
// of the patterns that lies wholly in the bytes from First up to Last and begins below
// StartsBelow; at one offset, the pattern that comes first in the list.
struct ScanJob {
    const ByteReader& Read;
    std::span<const PreparedPattern> Patterns;
    RegionFinder Find;
    std::int64_t First = 0;
    std::int64_t Last = 0;
    bool Backward = false;
    // A regular expression's scan in place of the pattern's (which is then one byte long, so
    // that pieces do not overlap): a match begins from First up to Last, and its line may
    // be read on up to ReadEnd.
    const RegexPattern* Regex = nullptr;
    std::int64_t ReadEnd = 0;
    // No occurrence begins at or past this offset, however short its pattern (a backward
    // scan's `from`; Last alone bounds the longest pattern's starts).
    std::int64_t StartsBelow = std::numeric_limits<std::int64_t>::max();

    // Pieces and reads overlap by this pattern's length less one.
    std::size_t Longest() const {
        std::size_t longest = 0;
        for (const PreparedPattern& pattern : Patterns) longest = std::max(longest, pattern.Length);
        return longest;
    }
};

// Told each chunk as it is read (its offset and the bytes it got); false ends the scan.
using ChunkRead = std::function<bool(std::int64_t offset, std::size_t got)>;

// How the scan of one range ended.
struct RangeEnd {
    std::int64_t Offset = -1;  // the occurrence, or -1
    // The range was not scanned to its end: the source gave no bytes where some were
    // asked for, or `onChunk` said to stop.
    bool CutShort = false;
    std::size_t Pattern = 0;  // the index of the occurrence's pattern
};

class RegexRanges;

// One thread's scan of a job's ranges, with what it reads into made once for all of them:
// the read slots of a pattern's scan, or a regular expression's scratch and buffer.
class RangeScanner {
public:
    // For ranges no longer than `span`, read `readBytes` at a time.
    RangeScanner(const ScanJob& job, std::size_t readBytes, std::int64_t span);
    ~RangeScanner();
    RangeScanner(const RangeScanner&) = delete;
    RangeScanner& operator=(const RangeScanner&) = delete;

    // The first (backwards: the last) occurrence that lies wholly in the bytes from `first`
    // up to `last` and begins below `startsBelow`.
    RangeEnd Scan(std::int64_t first, std::int64_t last, std::int64_t startsBelow,
                  const ChunkRead& onChunk);

private:
    const ScanJob& job_;
    std::unique_ptr<ReadSlots> slots_;    // a pattern's
    std::unique_ptr<RegexRanges> regex_;  // a regular expression's
};

// SearchInSource and SearchAnyInSource with the given settings (defined with them, in
// FileSearch.cpp).
SearchHit SearchInSourceWith(const ByteReader& read, std::int64_t size,
                             const SearchPattern& pattern, SearchDirection direction,
                             std::int64_t from, const FileSearchOptions& options,
                             const ScanSettings& settings);
SearchHit SearchAnyInSourceWith(const ByteReader& read, std::int64_t size,
                                std::span<const SearchPattern> patterns, SearchDirection direction,
                                std::int64_t from, const FileSearchOptions& options,
                                const ScanSettings& settings);

}  // namespace sorvel
