#pragma once
// The reads of one scan. Each chunk lands in one of two page-aligned slots, with room in
// front of it and after it for the bytes carried over from the chunk scanned before (the
// pattern's length less one), and KernelSlack bytes after those. The slots take turns: the
// chunk before stays in place while the next one is read, so its edge can be copied beside
// the new chunk.

#include <cstddef>
#include <cstdint>
#include <span>

#include "search/FileSearch.h"

namespace sorvel {

struct ReadChunk {
    std::uint8_t* Into = nullptr;  // the first byte read
    std::int64_t Offset = 0;       // its file offset
    std::size_t Asked = 0;         // 0: the whole range has been read
    std::size_t Got = 0;           // fewer than asked: the source has no more there
};

// The two slots of one thread's reads, kept for all the ranges it reads.
class ReadSlots {
public:
    // For reads of up to `readBytes` of ranges no longer than `span`, and up to `carryRoom`
    // carried bytes on either side of a chunk.
    ReadSlots(std::size_t readBytes, std::size_t carryRoom, std::int64_t span);
    ~ReadSlots();
    ReadSlots(const ReadSlots&) = delete;
    ReadSlots& operator=(const ReadSlots&) = delete;

    std::size_t ReadBytes() const { return readBytes_; }
    // Where the chunk at `offset` lands in slot `slot` (0 or 1): a buffer address and its
    // file offset agree modulo a page, so the copy from the page cache runs page to page,
    // which measured clearly faster.
    std::uint8_t* Place(std::size_t slot, std::int64_t offset) const;
    // The whole of slot `slot`, carry room and slack included.
    std::span<std::uint8_t> Slot(std::size_t slot) const { return {slots_[slot], slotBytes_}; }

private:
    std::size_t readBytes_;
    std::size_t room_;  // in front of the area reads land in, a whole number of pages
    std::size_t slotBytes_;
    // Two allocations, not one cut in two, so that a write past the first is seen.
    std::uint8_t* slots_[2] = {};
};

// The bytes from `first` up to `last` (exclusive), in reads that end on multiples of the
// slots' read size: in file order, or backwards from the end. Backwards, a chunk that gets
// nothing (the source shrank) is followed by the one that holds the source's new end.
class SearchReads {
public:
    SearchReads(const ByteReader& read, const ReadSlots& slots, std::int64_t first,
                std::int64_t last, bool backwards = false);

    ReadChunk Next();

private:
    // The source's end below `above`, where it gives no byte, found by bisection down to
    // first_ (first_ itself when there is no byte from there on), reading into `probe`.
    std::int64_t EndBelow(std::int64_t above, std::uint8_t* probe) const;

    const ByteReader& read_;
    const ReadSlots& slots_;
    std::int64_t first_;  // what is left to read: first_ up to last_
    std::int64_t last_;
    bool backwards_;
    std::size_t next_ = 0;  // slot of the next chunk
};

}  // namespace sorvel
