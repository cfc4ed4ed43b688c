#pragma once
// The reads of one scan, in file order. Each chunk lands in a page-aligned buffer with room
// in front for the tail of the chunk before it (the pattern's length less one) and
// KernelSlack bytes after it. Two buffers take turns: the chunk before stays in place
// while the next one is read, so its tail can be copied in front of the new chunk.

#include <cstddef>
#include <cstdint>

#include "FileSearch.h"

namespace sorvel {

struct ReadChunk {
    std::uint8_t* Into = nullptr;  // the first byte read
    std::int64_t Offset = 0;       // its file offset
    std::size_t Got = 0;           // 0: nothing more to read
};

class SearchReads {
public:
    // The bytes from `first` up to `last` (exclusive), in reads of `readBytes` that end on
    // multiples of it.
    SearchReads(const ByteReader& read, std::int64_t first, std::int64_t last,
                std::size_t readBytes, std::size_t carryRoom);
    ~SearchReads();
    SearchReads(const SearchReads&) = delete;
    SearchReads& operator=(const SearchReads&) = delete;

    ReadChunk Next();

private:
    const ByteReader& read_;
    std::int64_t offset_;  // of the next read
    std::int64_t last_;
    std::size_t readBytes_;
    std::uint8_t* memory_ = nullptr;
    std::uint8_t* areas_[2] = {};  // page-aligned, after the room for the carried tail
    std::size_t next_ = 0;
};

}  // namespace sorvel
