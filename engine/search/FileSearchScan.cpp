#include "search/FileSearchScan.h"

#include <algorithm>
#include <cstring>

#include "search/RegexScan.h"

namespace sorvel {
namespace {

// Starts of a backward search are tried in steps of this many from the end, so that the
// forward kernels find the last occurrence with little scanned twice.
constexpr std::size_t BackwardStep = std::size_t{64} * 1024;

// An occurrence in a region: its offset there and the index of its pattern.
struct RegionHit {
    std::ptrdiff_t At = -1;
    std::size_t Pattern = 0;
};

// The kernel's first match in `data` that is an occurrence: a match of the byte pairs that
// holds no form of a character is stepped past, and the scan goes on as if it were not there.
std::ptrdiff_t FindOccurrence(const PreparedPattern& pattern, RegionFinder find,
                              const std::uint8_t* data, std::size_t length) {
    std::ptrdiff_t at = find(pattern, data, length);
    if (pattern.Forms.empty()) return at;
    for (std::size_t from = 0; at >= 0;) {
        const std::size_t hit = from + static_cast<std::size_t>(at);
        if (HoldsForms(pattern, data + hit)) return static_cast<std::ptrdiff_t>(hit);
        from = hit + 1;
        if (length - from < pattern.Length) return -1;
        at = find(pattern, data + from, length - from);
    }
    return -1;
}

// The last i with i + n <= length at which the pattern matches `data`, or -1.
std::ptrdiff_t FindLastInRegion(const PreparedPattern& pattern, RegionFinder find,
                                const std::uint8_t* data, std::size_t length) {
    const std::size_t n = pattern.Length;
    if (length < n) return -1;
    for (std::size_t end = length - n + 1; end > 0;) {  // starts below `end` still to try
        const std::size_t begin = end > BackwardStep ? end - BackwardStep : 0;
        std::ptrdiff_t at = FindOccurrence(pattern, find, data + begin, end - begin + n - 1);
        if (at >= 0) {
            // The last of this step's starts: on from each one found.
            std::size_t last = begin + static_cast<std::size_t>(at);
            while (last + 1 < end &&
                   (at = FindOccurrence(pattern, find, data + last + 1, end - last - 2 + n)) >= 0)
                last += 1 + static_cast<std::size_t>(at);
            return static_cast<std::ptrdiff_t>(last);
        }
        end = begin;
    }
    return -1;
}

// The bytes a pattern's occurrences that begin below `starts` lie in, of the region's.
std::size_t BytesFor(const PreparedPattern& pattern, std::size_t length, std::size_t starts) {
    return starts == 0 ? 0 : std::min(length, starts + pattern.Length - 1);
}

// The first occurrence of any pattern that begins below `starts` in the `length` bytes at
// `data`; each pattern after one was found is scanned only up to it.
RegionHit FirstOfAny(const ScanJob& job, const std::uint8_t* data, std::size_t length,
                     std::size_t starts) {
    RegionHit best;
    for (std::size_t k = 0; k < job.Patterns.size(); ++k) {
        const PreparedPattern& pattern = job.Patterns[k];
        const std::size_t below = best.At >= 0 ? static_cast<std::size_t>(best.At) : starts;
        const std::size_t bytes = BytesFor(pattern, length, below);
        if (bytes < pattern.Length) continue;
        const std::ptrdiff_t at = FindOccurrence(pattern, job.Find, data, bytes);
        if (at >= 0) best = {at, k};
    }
    return best;
}

// The last one; each pattern after one was found is scanned only above it.
RegionHit LastOfAny(const ScanJob& job, const std::uint8_t* data, std::size_t length,
                    std::size_t starts) {
    RegionHit best;
    for (std::size_t k = 0; k < job.Patterns.size(); ++k) {
        const PreparedPattern& pattern = job.Patterns[k];
        const std::size_t from = best.At >= 0 ? static_cast<std::size_t>(best.At) + 1 : 0;
        const std::size_t bytes = BytesFor(pattern, length, starts);
        if (bytes < from + pattern.Length) continue;
        const std::ptrdiff_t at = FindLastInRegion(pattern, job.Find, data + from, bytes - from);
        if (at >= 0) best = {static_cast<std::ptrdiff_t>(from) + at, k};
    }
    return best;
}

// How many of the `most` starts from `offset` on lie below `startsBelow`.
std::size_t StartsFrom(std::int64_t offset, std::int64_t startsBelow, std::size_t most) {
    if (startsBelow <= offset) return 0;
    return static_cast<std::size_t>(
        std::min(startsBelow - offset, static_cast<std::int64_t>(most)));
}

RangeEnd ScanForward(const ScanJob& job, const ReadSlots& slots, std::int64_t first,
                     std::int64_t last, std::int64_t startsBelow, const ChunkRead& onChunk) {
    // The last n - 1 bytes of each region (n: the longest pattern's length) are copied in
    // front of the next chunk, so an occurrence across a read boundary is found whole, at its
    // true offset. A region tries, for every pattern alike, the starts that the longest one
    // fits after, so that the first occurrence found in it is the first of all; the starts
    // left at the end are tried once the reads are done.
    const std::size_t keep = job.Longest() - 1;
    SearchReads reads(job.Read, slots, first, last);
    const std::uint8_t* regionEnd = nullptr;
    std::int64_t endOffset = first;
    std::size_t carry = 0;
    for (;;) {
        const ReadChunk chunk = reads.Next();
        const bool dry = chunk.Asked != 0 && chunk.Got == 0;
        if (chunk.Asked == 0 || dry) {
            const std::int64_t tail = endOffset - static_cast<std::int64_t>(carry);
            const RegionHit hit =
                FirstOfAny(job, regionEnd - carry, carry, StartsFrom(tail, startsBelow, carry));
            if (hit.At >= 0) return {tail + hit.At, false, hit.Pattern};
            return {-1, dry};
        }
        if (!onChunk(chunk.Offset, chunk.Got)) return {-1, true};
        if (carry != 0) std::memcpy(chunk.Into - carry, regionEnd - carry, carry);
        const std::size_t length = carry + chunk.Got;
        const std::int64_t offset = chunk.Offset - static_cast<std::int64_t>(carry);
        const std::size_t starts =
            length > keep ? StartsFrom(offset, startsBelow, length - keep) : 0;
        const RegionHit hit = FirstOfAny(job, chunk.Into - carry, length, starts);
        if (hit.At >= 0) return {offset + hit.At, false, hit.Pattern};
        carry = std::min(keep, length);
        regionEnd = chunk.Into + chunk.Got;
        endOffset = chunk.Offset + static_cast<std::int64_t>(chunk.Got);
    }
}

RangeEnd ScanBackward(const ScanJob& job, const ReadSlots& slots, std::int64_t first,
                      std::int64_t last, std::int64_t startsBelow, const ChunkRead& onChunk) {
    // The first n - 1 bytes of each region are copied after the chunk before it; a region
    // tries the starts within its own chunk.
    const std::size_t keep = job.Longest() - 1;
    SearchReads reads(job.Read, slots, first, last, true);
    const std::uint8_t* regionStart = nullptr;
    std::size_t carry = 0;
    for (;;) {
        const ReadChunk chunk = reads.Next();
        if (chunk.Asked == 0) return {};
        if (!onChunk(chunk.Offset, chunk.Got)) return {-1, true};
        // A short read leaves a gap before the bytes carried: scan what it gave alone. One
        // that gave nothing lies past a shrunk source's end; the reads go on below it.
        if (chunk.Got < chunk.Asked) carry = 0;
        if (chunk.Got == 0) continue;
        if (carry != 0) std::memcpy(chunk.Into + chunk.Got, regionStart, carry);
        const RegionHit hit = LastOfAny(job, chunk.Into, chunk.Got + carry,
                                        StartsFrom(chunk.Offset, startsBelow, chunk.Got));
        if (hit.At >= 0) return {chunk.Offset + hit.At, false, hit.Pattern};
        carry = std::min(keep, carry + chunk.Got);
        regionStart = chunk.Into;
    }
}

}  // namespace

RangeScanner::RangeScanner(const ScanJob& job, std::size_t readBytes, std::int64_t span)
    : job_(job) {
    if (job.Regex) {
        regex_ = std::make_unique<RegexRanges>(job, readBytes);
    } else {
        slots_ = std::make_unique<ReadSlots>(readBytes, job.Longest() - 1, span);
    }
}

RangeScanner::~RangeScanner() = default;

RangeEnd RangeScanner::Scan(std::int64_t first, std::int64_t last, std::int64_t startsBelow,
                            const ChunkRead& onChunk) {
    if (regex_) return regex_->Range(first, last, onChunk);
    return job_.Backward ? ScanBackward(job_, *slots_, first, last, startsBelow, onChunk)
                         : ScanForward(job_, *slots_, first, last, startsBelow, onChunk);
}

}  // namespace sorvel
