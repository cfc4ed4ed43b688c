#include "FileSearchReads.h"

#include <algorithm>
#include <new>

#include "FileSearchPattern.h"

namespace sorvel {
namespace {

// Reads land so that a buffer address and its file offset agree modulo a page: the copy
// from the page cache then runs page to page, which measured clearly faster.
constexpr std::size_t PageBytes = 4096;

std::size_t AlignUp(std::size_t value, std::size_t unit) {
    return (value + unit - 1) / unit * unit;
}

}  // namespace

SearchReads::SearchReads(const ByteReader& read, std::int64_t first, std::int64_t last,
                         std::size_t readBytes, std::size_t carryRoom)
    : read_(read), offset_(first), last_(last), readBytes_(std::max<std::size_t>(readBytes, 1)) {
    const auto area =
        static_cast<std::size_t>(std::min(static_cast<std::int64_t>(readBytes_),
                                          last - first + static_cast<std::int64_t>(PageBytes)));
    const std::size_t room = AlignUp(carryRoom, PageBytes);
    const std::size_t slotBytes = AlignUp(room + area + KernelSlack, PageBytes);
    memory_ = new (std::align_val_t(PageBytes)) std::uint8_t[2 * slotBytes]();
    areas_[0] = memory_ + room;
    areas_[1] = memory_ + slotBytes + room;
}

SearchReads::~SearchReads() { ::operator delete[](memory_, std::align_val_t(PageBytes)); }

ReadChunk SearchReads::Next() {
    ReadChunk chunk;
    if (offset_ >= last_) return chunk;
    const auto inRead = static_cast<std::size_t>(offset_ % static_cast<std::int64_t>(readBytes_));
    const auto want = static_cast<std::size_t>(
        std::min(static_cast<std::int64_t>(readBytes_ - inRead), last_ - offset_));
    chunk.Into = areas_[next_++ % 2] + inRead % PageBytes;
    chunk.Offset = offset_;
    chunk.Got = read_(offset_, chunk.Into, want);
    offset_ += static_cast<std::int64_t>(chunk.Got);
    return chunk;
}

}  // namespace sorvel
