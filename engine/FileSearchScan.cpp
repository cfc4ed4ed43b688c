/*
 * Finds the first match of a pattern in a byte source, read chunk by chunk. FindInSourceWith
 * settles the trivial cases, prepares the pattern and picks the kernel once, then tries ScanSplit
 * for long ranges. ScanRange is the loop under both paths: ScanSplit runs it on each half, and the
 * unsplit search runs it over the whole range.
 */
#include "FileSearchScan.h"

#include <algorithm>
#include <cstring>

#include "FileSearchSplit.h"

namespace sorvel {

std::int64_t ScanRange(const ByteReader& read, const ReadSlots& slots, std::int64_t first,
                       std::int64_t last, const PreparedPattern& prepared, RegionFinder find,
                       const ChunkRead& onChunk) {
    // The last n - 1 bytes of each region are copied in front of the next chunk, so an
    // occurrence across a read boundary is found whole, at its true offset.
    const std::size_t keep = prepared.Length - 1;
    SearchReads reads(read, slots, first, last);
    const std::uint8_t* regionEnd = nullptr;
    std::size_t carry = 0;
    for (;;) {
        const ReadChunk chunk = reads.Next();
        // A scan ended by onChunk also gives -1, the same as no match.
        if (chunk.Got == 0 || !onChunk(chunk.Got)) return -1;
        if (carry != 0) std::memcpy(chunk.Into - carry, regionEnd - carry, carry);
        const std::ptrdiff_t at = find(prepared, chunk.Into - carry, carry + chunk.Got);
        // The region starts carry bytes before the chunk: with Offset 100, carry 4 and at 1, the
        // match is at 97.
        if (at >= 0) return chunk.Offset - static_cast<std::int64_t>(carry) + at;
        // Short reads build the tail up over several chunks: with keep 4 and reads of 2 bytes,
        // carry goes 0, 2, 4.
        carry = std::min(keep, carry + chunk.Got);
        regionEnd = chunk.Into + chunk.Got;
    }
}

std::int64_t FindInSourceWith(const ByteReader& read, std::int64_t size, std::string_view pattern,
                              std::int64_t startOffset, const CaseTables& tables,
                              const FileSearchOptions& options, const ScanSettings& settings) {
    const auto n = static_cast<std::int64_t>(pattern.size());
    const std::int64_t offset = std::max<std::int64_t>(startOffset, 0);
    // An empty pattern must leave here, since the unsigned Length - 1 used later would wrap.
    if (n == 0 || offset >= size || n > size - offset) return -1;

    const PreparedPattern prepared = PreparePattern(pattern, tables);
    const RegionFinder find = FinderFor(settings.Kernel);
    EventClock clock(options.ProcessEvents);
    if (size - offset >= settings.SplitFrom) {
        // Tests for an answer, not a match: -1 is returned as final, and only an empty result
        // falls through to the single scan.
        if (const auto found =
                ScanSplit(read, offset, size, prepared, find, settings.ReadBytes, clock))
            return *found;
    }
    const ReadSlots slots(settings.ReadBytes, prepared.Length - 1, size - offset);
    return ScanRange(read, slots, offset, size, prepared, find, [&clock](std::size_t got) {
        clock.Scanned(got);
        return true;
    });
}

std::int64_t FindInSource(const ByteReader& read, std::int64_t size, std::string_view pattern,
                          std::int64_t startOffset, const CaseTables& tables,
                          const FileSearchOptions& options) {
    return FindInSourceWith(read, size, pattern, startOffset, tables, options, ScanSettings{});
}

}  // namespace sorvel
