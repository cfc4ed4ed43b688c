#pragma once
// The regular expression's scan of one range, in one thread: Vectorscan streams over the
// bytes and says where matches end, PCRE2 settles the start in the line of the first (or
// last) such end. Internal to the search; FileSearchScan.cpp hands it a job's regex ranges.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "search/FileSearchScan.h"

namespace sorvel {

// One thread's regular-expression scan of a job's ranges: its engines' scratch and its read
// buffer, made once for all the ranges (the pieces of a split scan) the thread takes.
class RegexRanges {
public:
    // Reads of `readBytes` each.
    RegexRanges(const ScanJob& job, std::size_t readBytes);
    ~RegexRanges();
    RegexRanges(const RegexRanges&) = delete;
    RegexRanges& operator=(const RegexRanges&) = delete;

    // The first (backwards: the last) match that begins from `first` up to `last`; its line
    // is read on past `last` as far as its LF, at most MatchReach bytes and never past the
    // job's ReadEnd.
    RangeEnd Range(std::int64_t first, std::int64_t last, const ChunkRead& onChunk);

private:
    class State;
    std::unique_ptr<State> state_;
};

// The line around the byte at `at` of the source's first `end` bytes: from after the LF
// before it to its own LF, at most MatchReach bytes either side (the window is then cut).
struct SourceLine {
    std::int64_t Start = 0;
    std::string Bytes;
    bool CutStart = false;
    bool CutEnd = false;
    std::int64_t End() const { return Start + static_cast<std::int64_t>(Bytes.size()); }
};
SourceLine ReadSourceLine(const ByteReader& read, std::int64_t end, std::int64_t at);

// SearchRegexInSource with the given settings.
SearchHit SearchRegexInSourceWith(const ByteReader& read, std::int64_t size,
                                  const RegexPattern& pattern, SearchDirection direction,
                                  std::int64_t from, const FileSearchOptions& options,
                                  const ScanSettings& settings);

}  // namespace sorvel
