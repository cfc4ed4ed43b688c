// The in-file search as plainly as it can be written: every byte tested against two tables,
// in 8192-byte blocks that overlap by the pattern's length. The kernels must agree with it.
#include "SearchReference.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace sorvel {
namespace {

constexpr std::int64_t SearchBlockSize = 8192;
// The counter in FindInSourceReference goes back to 0 when it reaches this, so the callback runs
// after the 101st read, the 202nd and so on.
constexpr int BlocksBetweenEvents = 101;

// Compares against got rather than the buffer's size, because after a short read the tail of the
// buffer still holds bytes of an earlier block.
bool MatchesAt(const std::vector<std::uint8_t>& block, std::size_t got, std::size_t i,
               const std::vector<std::uint8_t>& upper, const std::vector<std::uint8_t>& lower) {
    for (std::size_t j = 0; j < upper.size(); ++j) {
        if (i + j >= got) return false;  // only the bytes this block read take part
        if (block[i + j] != upper[j] && block[i + j] != lower[j]) return false;
    }
    return true;
}

}  // namespace

ByteReader MemoryReader(const std::string& data) {
    return [&data](std::int64_t offset, void* buffer, std::size_t count) {
        const auto at = static_cast<std::size_t>(offset);
        // A read that runs over the end is cut short: with 10 bytes, offset 8 and count 4 it gives
        // 2. From the end onwards it gives 0, which FindInSourceReference takes as nothing more to
        // read.
        const std::size_t got = at < data.size() ? std::min(count, data.size() - at) : 0;
        std::memcpy(buffer, data.data() + at, got);
        return got;
    };
}

bool MatchesAt(std::string_view data, const SearchPattern& pattern, std::int64_t at) {
    const auto n = static_cast<std::int64_t>(pattern.Length());
    // An empty pattern matches nowhere, and an occurrence must lie wholly inside the data, so the
    // loops below may try offsets too close to the end.
    if (n == 0 || at < 0 || at + n > static_cast<std::int64_t>(data.size())) return false;
    for (std::int64_t k = 0; k < n; ++k) {
        const auto byte = static_cast<std::uint8_t>(data[at + k]);
        // An empty Any means the pattern has no wildcards; otherwise it is indexed by pattern
        // position like Upper and Lower.
        const bool any = !pattern.Any.empty() && pattern.Any[k];
        if (!any && byte != pattern.Upper[k] && byte != pattern.Lower[k]) return false;
    }
    return true;
}

std::int64_t FirstMatchByDefinition(std::string_view data, const SearchPattern& pattern,
                                    std::int64_t start) {
    for (std::int64_t a = std::max<std::int64_t>(start, 0);
         a < static_cast<std::int64_t>(data.size()); ++a) {
        if (MatchesAt(data, pattern, a)) return a;
    }
    return -1;
}

std::int64_t LastMatchByDefinition(std::string_view data, const SearchPattern& pattern,
                                   std::int64_t before) {
    // Only the start must lie below the limit; the match may run past it. In "abab", "ab" before 3
    // is found at 2. A limit of 0 starts at -1 and tries nothing.
    for (std::int64_t a =
             std::min<std::int64_t>(before, static_cast<std::int64_t>(data.size())) - 1;
         a >= 0; --a) {
        if (MatchesAt(data, pattern, a)) return a;
    }
    return -1;
}

std::int64_t FirstMatchByDefinition(std::string_view data, std::string_view pattern,
                                    std::int64_t start, const CaseTables& tables) {
    return FirstMatchByDefinition(data, SearchPattern::Text(pattern, tables), start);
}

std::int64_t FindInSourceReference(const ByteReader& read, std::int64_t size,
                                   std::string_view pattern, std::int64_t startOffset,
                                   const CaseTables& tables,
                                   const std::function<void()>& processEvents) {
    if (pattern.empty() || size <= 0) return -1;
    const auto n = static_cast<std::int64_t>(pattern.size());
    std::vector<std::uint8_t> upper(pattern.size()), lower(pattern.size());
    for (std::size_t k = 0; k < pattern.size(); ++k) {
        // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
        upper[k] = tables.Upper[static_cast<std::uint8_t>(pattern[k])];
        lower[k] = tables.Lower[static_cast<std::uint8_t>(pattern[k])];
    }
    // A block must be longer than the pattern for the overlap to carry an occurrence over.
    const std::int64_t blockSize = n < SearchBlockSize ? SearchBlockSize : n + SearchBlockSize;
    std::vector<std::uint8_t> block(static_cast<std::size_t>(blockSize));
    std::int64_t position = std::max<std::int64_t>(startOffset, 0);
    // Equal to position at first, so the first block is not stepped back.
    std::int64_t previousStart = position;
    int blockCounter = 0;
    while (position < size) {
        // Steps back only if the last read gave more than n bytes, so each round still moves
        // forward. With n = 3 and a full first block, position goes from 8192 to 8189, and an
        // occurrence at 8190, cut off in the first block, is found at i = 1 in the second.
        if (previousStart < position - n) position -= n;
        const std::int64_t length = std::min(size - position, blockSize);
        previousStart = position;
        const std::size_t got = read(position, block.data(), static_cast<std::size_t>(length));
        // Without this exit a source that ends before size would keep the loop running forever.
        if (got == 0) return -1;
        position += static_cast<std::int64_t>(got);
        if (++blockCounter >= BlocksBetweenEvents) {
            blockCounter = 0;
            if (processEvents) processEvents();
        }
        for (std::size_t i = 0; i < got; ++i) {
            if (MatchesAt(block, got, i, upper, lower)) {
                // position has already moved past the block, so the offset is counted from
                // previousStart: 8189 + 1 = 8190.
                return previousStart + static_cast<std::int64_t>(i);
            }
        }
    }
    return -1;
}

std::int64_t FindInFileReference(const std::string& path, std::string_view pattern,
                                 std::int64_t startOffset, const CaseTables& tables,
                                 const std::function<void()>& processEvents) {
    // An empty pattern is answered before SearchFile is called.
    if (pattern.empty()) return -1;
    return SearchFile(path,
                      [&](const ByteReader& read, std::int64_t size) -> SearchHit {
                          return {FindInSourceReference(read, size, pattern, startOffset, tables,
                                                        processEvents)};
                      })
        .Offset;
}

}  // namespace sorvel
