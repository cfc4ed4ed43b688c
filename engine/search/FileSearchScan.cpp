#include "search/FileSearchScan.h"

#include <algorithm>
#include <cstring>

#include "search/RegexScan.h"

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
        if (!onChunk(chunk.Offset, chunk.Got)) return {-1, true};
        // A short read leaves a gap before the bytes carried: scan what it gave alone. One
        // that gave nothing lies past a shrunk source's end; the reads go on below it.
        if (chunk.Got < chunk.Asked) carry = 0;
        if (chunk.Got == 0) continue;
        if (carry != 0) std::memcpy(chunk.Into + chunk.Got, regionStart, carry);
        const std::ptrdiff_t at = FindLastInRegion(job, chunk.Into, chunk.Got + carry);
        if (at >= 0) return {chunk.Offset + at};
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
        slots_ = std::make_unique<ReadSlots>(readBytes, job.Pattern.Length - 1, span);
    }
}

RangeScanner::~RangeScanner() = default;

RangeEnd RangeScanner::Scan(std::int64_t first, std::int64_t last, const ChunkRead& onChunk) {
    if (regex_) return regex_->Range(first, last, onChunk);
    return job_.Backward ? ScanBackward(job_, *slots_, first, last, onChunk)
                         : ScanForward(job_, *slots_, first, last, onChunk);
}

}  // namespace sorvel
