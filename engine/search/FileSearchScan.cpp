#include "search/FileSearchScan.h"

#include <algorithm>
#include <cstring>

#include "search/FileSearchSplit.h"

namespace sorvel {
namespace {

// Starts of a backward search are tried in steps of this many from the end, so that the
// forward kernels find the last occurrence with little scanned twice.
constexpr std::size_t BackwardStep = std::size_t{64} * 1024;

// The kernel's first match in `data` that is an occurrence: a match of the byte pairs that
// holds no form of a character is stepped past, and the scan goes on as if it were not there.
std::ptrdiff_t FindOccurrence(const ScanJob& job, const std::uint8_t* data, std::size_t length) {
    std::ptrdiff_t at = job.Find(job.Pattern, data, length);
    if (job.Pattern.Forms.empty()) return at;
    for (std::size_t from = 0; at >= 0;) {
        const std::size_t hit = from + static_cast<std::size_t>(at);
        if (HoldsForms(job.Pattern, data + hit)) return static_cast<std::ptrdiff_t>(hit);
        from = hit + 1;
        if (length - from < job.Pattern.Length) return -1;
        at = job.Find(job.Pattern, data + from, length - from);
    }
    return -1;
}

// The last i with i + n <= length at which the pattern matches `data`, or -1.
std::ptrdiff_t FindLastInRegion(const ScanJob& job, const std::uint8_t* data, std::size_t length) {
    const std::size_t n = job.Pattern.Length;
    if (length < n) return -1;
    for (std::size_t end = length - n + 1; end > 0;) {  // starts below `end` still to try
        const std::size_t begin = end > BackwardStep ? end - BackwardStep : 0;
        std::ptrdiff_t at = FindOccurrence(job, data + begin, end - begin + n - 1);
        if (at >= 0) {
            // The last of this step's starts: on from each one found.
            std::size_t last = begin + static_cast<std::size_t>(at);
            while (last + 1 < end &&
                   (at = FindOccurrence(job, data + last + 1, end - last - 2 + n)) >= 0)
                last += 1 + static_cast<std::size_t>(at);
            return static_cast<std::ptrdiff_t>(last);
        }
        end = begin;
    }
    return -1;
}

RangeEnd ScanForward(const ScanJob& job, const ReadSlots& slots, std::int64_t first,
                     std::int64_t last, const ChunkRead& onChunk) {
    // The last n - 1 bytes of each region are copied in front of the next chunk, so an
    // occurrence across a read boundary is found whole, at its true offset.
    const std::size_t keep = job.Pattern.Length - 1;
    SearchReads reads(job.Read, slots, first, last);
    const std::uint8_t* regionEnd = nullptr;
    std::size_t carry = 0;
    for (;;) {
        const ReadChunk chunk = reads.Next();
        if (chunk.Asked == 0) return {};
        if (chunk.Got == 0 || !onChunk(chunk.Offset, chunk.Got)) return {-1, true};
        if (carry != 0) std::memcpy(chunk.Into - carry, regionEnd - carry, carry);
        const std::ptrdiff_t at = FindOccurrence(job, chunk.Into - carry, carry + chunk.Got);
        if (at >= 0) return {chunk.Offset - static_cast<std::int64_t>(carry) + at};
        carry = std::min(keep, carry + chunk.Got);
        regionEnd = chunk.Into + chunk.Got;
    }
}

RangeEnd ScanBackward(const ScanJob& job, const ReadSlots& slots, std::int64_t first,
                      std::int64_t last, const ChunkRead& onChunk) {
    // The first n - 1 bytes of each region are copied after the chunk before it.
    const std::size_t keep = job.Pattern.Length - 1;
    SearchReads reads(job.Read, slots, first, last, true);
    const std::uint8_t* regionStart = nullptr;
    std::size_t carry = 0;
    for (;;) {
        const ReadChunk chunk = reads.Next();
        if (chunk.Asked == 0) return {};
        if (chunk.Got == 0 || !onChunk(chunk.Offset, chunk.Got)) return {-1, true};
        // A short read leaves a gap before the bytes carried: scan what it gave alone.
        if (chunk.Got < chunk.Asked) carry = 0;
        if (carry != 0) std::memcpy(chunk.Into + chunk.Got, regionStart, carry);
        const std::ptrdiff_t at = FindLastInRegion(job, chunk.Into, chunk.Got + carry);
        if (at >= 0) return {chunk.Offset + at};
        carry = std::min(keep, carry + chunk.Got);
        regionStart = chunk.Into;
    }
}

}  // namespace

RangeEnd ScanRange(const ScanJob& job, const ReadSlots& slots, std::int64_t first,
                   std::int64_t last, const ChunkRead& onChunk) {
    return job.Backward ? ScanBackward(job, slots, first, last, onChunk)
                        : ScanForward(job, slots, first, last, onChunk);
}

SearchHit RunScan(const ScanJob& job, const FileSearchOptions& options,
                  const ScanSettings& settings) {
    if (options.Stop.stop_requested()) return {-1, true};
    const std::int64_t total = job.Last - job.First;
    EventClock clock(options, total, job.Backward ? job.Last : job.First);
    if (total >= settings.SplitFrom) {
        if (const std::optional<SearchHit> hit = ScanSplit(job, settings, clock)) return *hit;
    }
    const ReadSlots slots(settings.ReadBytes, job.Pattern.Length - 1, total);
    const RangeEnd end =
        ScanRange(job, slots, job.First, job.Last, [&](std::int64_t offset, std::size_t got) {
            return clock.Scanned(got,
                                 job.Backward ? offset : offset + static_cast<std::int64_t>(got));
        });
    return {end.Offset, clock.Stopped()};
}

SearchHit SearchInSourceWith(const ByteReader& read, std::int64_t size,
                             const SearchPattern& pattern, SearchDirection direction,
                             std::int64_t from, const FileSearchOptions& options,
                             const ScanSettings& settings) {
    const auto n = static_cast<std::int64_t>(pattern.Length());
    const bool backward = direction == SearchDirection::Backward;
    // The bytes an occurrence may lie in: from the start on, or up to n - 1 past `from`.
    const std::int64_t first = backward ? 0 : std::max<std::int64_t>(from, 0);
    const std::int64_t last =
        backward && from < size ? std::max<std::int64_t>(from, 0) + n - 1 : size;
    if (n == 0 || first >= std::min(last, size) || n > std::min(last, size) - first) return {};
    const std::int64_t end = std::min(last, size);
    if (std::count(pattern.Any.begin(), pattern.Any.end(), true) == n)
        return {backward ? end - n : first};  // any bytes at all: nothing to read
    const PreparedPattern prepared = PreparePattern(pattern);
    const RegionFinder find = settings.Finder ? settings.Finder : FinderFor(settings.Kernel);
    return RunScan({read, prepared, find, first, end, backward}, options, settings);
}

std::int64_t FindInSourceWith(const ByteReader& read, std::int64_t size, std::string_view pattern,
                              std::int64_t startOffset, const CaseTables& tables,
                              const FileSearchOptions& options, const ScanSettings& settings) {
    return SearchInSourceWith(read, size, SearchPattern::Text(pattern, tables),
                              SearchDirection::Forward, startOffset, options, settings)
        .Offset;
}

SearchHit SearchInSource(const ByteReader& read, std::int64_t size, const SearchPattern& pattern,
                         SearchDirection direction, std::int64_t from,
                         const FileSearchOptions& options) {
    return SearchInSourceWith(read, size, pattern, direction, from, options, ScanSettings{});
}

std::int64_t FindInSource(const ByteReader& read, std::int64_t size, std::string_view pattern,
                          std::int64_t startOffset, const CaseTables& tables,
                          const FileSearchOptions& options) {
    return FindInSourceWith(read, size, pattern, startOffset, tables, options, ScanSettings{});
}

}  // namespace sorvel
