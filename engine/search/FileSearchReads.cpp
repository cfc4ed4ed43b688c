#include "search/FileSearchReads.h"

#include <algorithm>
#include <new>

#include "search/FileSearchKernels.h"

namespace sorvel {
namespace {

constexpr std::size_t PageBytes = 4096;

std::size_t AlignUp(std::size_t value, std::size_t unit) {
    return (value + unit - 1) / unit * unit;
}

}  // namespace

ReadSlots::ReadSlots(std::size_t readBytes, std::size_t carryRoom, std::int64_t span)
    : readBytes_(std::max<std::size_t>(readBytes, 1)), room_(AlignUp(carryRoom, PageBytes)) {
    // A chunk lies at most a page less one past the area's start and is at most as long as
    // a read and as the range.
    const auto area = static_cast<std::size_t>(
        std::min(static_cast<std::int64_t>(readBytes_),
                 std::clamp<std::int64_t>(span, 0, static_cast<std::int64_t>(readBytes_)) +
                     std::int64_t{PageBytes}));
    slotBytes_ = AlignUp(room_ + area + carryRoom + KernelSlack, PageBytes);
    for (std::uint8_t*& slot : slots_)
        slot = new (std::align_val_t(PageBytes)) std::uint8_t[slotBytes_]();
}

ReadSlots::~ReadSlots() {
    for (std::uint8_t* slot : slots_) ::operator delete[](slot, std::align_val_t(PageBytes));
}

std::uint8_t* ReadSlots::Place(std::size_t slot, std::int64_t offset) const {
    const auto inRead = static_cast<std::size_t>(offset % static_cast<std::int64_t>(readBytes_));
    return slots_[slot] + room_ + inRead % PageBytes;
}

SearchReads::SearchReads(const ByteReader& read, const ReadSlots& slots, std::int64_t first,
                         std::int64_t last, bool backwards)
    : read_(read), slots_(slots), first_(first), last_(last), backwards_(backwards) {}

ReadChunk SearchReads::Next() {
    ReadChunk chunk;
    if (first_ >= last_) return chunk;
    const auto readBytes = static_cast<std::int64_t>(slots_.ReadBytes());
    // Forwards up to the next multiple of the read size; backwards from the one below.
    // Distances only, never a sum past `last_`: a file may be 2^63 - 1 bytes long.
    const std::int64_t from =
        backwards_ ? std::max(first_, (last_ - 1) / readBytes * readBytes) : first_;
    const std::int64_t boundary = first_ - first_ % readBytes;
    const std::int64_t to =
        backwards_ || last_ - boundary <= readBytes ? last_ : boundary + readBytes;
    chunk.Into = slots_.Place(next_, from);
    next_ ^= 1;
    chunk.Offset = from;
    chunk.Asked = static_cast<std::size_t>(to - from);
    chunk.Got = read_(from, chunk.Into, chunk.Asked);
    if (!backwards_) {
        first_ += static_cast<std::int64_t>(chunk.Got);
        return chunk;
    }
    last_ = from;
    // Nothing here: the source ends lower down (it shrank). The next chunk is the one that
    // holds its new end; the chunk's own room serves the probes, since it holds nothing.
    if (chunk.Got == 0) last_ = EndBelow(from, chunk.Into);
    return chunk;
}

std::int64_t SearchReads::EndBelow(std::int64_t above, std::uint8_t* probe) const {
    // Bisection between `first_` (holds a byte, or is where the range begins) and `above`
    // (holds none): about 63 reads of a byte at most.
    std::int64_t low = first_;
    std::int64_t high = above;
    while (high - low > 1) {
        const std::int64_t middle = low + (high - low) / 2;
        if (read_(middle, probe, 1) == 1) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return low == first_ && (low == above || read_(low, probe, 1) == 0) ? first_ : high;
}

}  // namespace sorvel
