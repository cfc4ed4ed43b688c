/*
 * Counts LF bytes block by block and turns the counts into running sums, from which line numbers
 * and line starts are answered by reading at most one block of the file. Count's threads claim
 * batches from nextBatch_, CountBatch stores each block's own count, and Advance, under
 * doneMutex_, sums finished batches in file order and publishes the longer prefix through
 * counted_. The queries load counted_ before they touch the entries and go no further than it.
 * Grow replaces sizes and entries without a lock, so it needs the index to itself.
 */
#include "search/LineIndex.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <thread>

#include "files/FileAccess.h"
#include "search/FileSearchCpu.h"

namespace sorvel {
namespace {

// Blocks handed to a thread at a time: 1 MiB of 64 KiB blocks, read in page-aligned reads
// of that size, which the page cache serves at its full speed.
constexpr std::int64_t BatchBlocks = 16;
constexpr std::size_t ReadBytes = std::size_t{1} << 20;
constexpr std::size_t ReadAlign = 4096;

// Memory from aligned_alloc has to go back through free, not through the delete that unique_ptr
// calls by default.
struct AlignedFree {
    void operator()(std::uint8_t* bytes) const { std::free(bytes); }
};
using ReadBuffer = std::unique_ptr<std::uint8_t, AlignedFree>;

ReadBuffer NewReadBuffer() {
    // The size is a whole multiple of the alignment, as aligned_alloc asks: 1 MiB is 256 times
    // 4096.
    return ReadBuffer(static_cast<std::uint8_t*>(std::aligned_alloc(ReadAlign, ReadBytes)));
}

// LF bytes in [from, to) of the file, and where the reads ended (less than `to` when the
// file is shorter now).
struct RangeCount {
    std::int64_t Lfs = 0;
    std::int64_t End = 0;
};
RangeCount CountRange(const ReadOnlyFile& file, std::uint8_t* buffer, std::int64_t from,
                      std::int64_t to) {
    RangeCount count{0, from};
    while (count.End < to) {
        const auto asked = static_cast<std::size_t>(
            std::min<std::int64_t>(to - count.End, static_cast<std::int64_t>(ReadBytes)));
        const std::size_t got = file.ReadAt(count.End, buffer, asked);
        count.Lfs += CountLfs(buffer, got);
        count.End += static_cast<std::int64_t>(got);
        // A short read is taken as the file's end: End stays below `to`, which is how CountBatch
        // learns of it.
        if (got < asked) break;
    }
    return count;
}

}  // namespace

std::int64_t CountLfs(const std::uint8_t* bytes, std::size_t count) {
    // Summed in 8-bit lanes over short runs, which the compiler turns into compares and
    // subtractions on whole vectors.
    std::int64_t lfs = 0;
    std::size_t at = 0;
    while (at < count) {
        // At most 8160 bytes a run: with 32 lanes each lane adds 255 ones at most, the largest sum
        // that 8 bits hold without wrapping.
        const std::size_t run = std::min<std::size_t>(count - at, std::size_t{255} * 32);
        unsigned sum = 0;
        for (std::size_t i = 0; i < run; ++i) sum += bytes[at + i] == '\n';
        lfs += sum;
        at += run;
    }
    return lfs;
}

LineIndex::LineIndex(std::string path, std::int64_t size)
    : path_(std::move(path)), size_(std::max<std::int64_t>(size, 0)), end_(size_) {
    // Doubled until the blocks fit the limit: a 64 GiB file would have exactly 1 << 20 blocks of
    // 64 KiB, so it gets 128 KiB blocks and half as many entries.
    blockBytes_ = LineIndexBlockBytes;
    while (size_ / blockBytes_ >= LineIndexMaxBlocks) blockBytes_ *= 2;
    LayOutBlocks();
}

void LineIndex::LayOutBlocks() {
    blocks_ = size_ / blockBytes_ + (size_ % blockBytes_ != 0);
    before_.resize(static_cast<std::size_t>(blocks_ + 1));
    const std::int64_t counted = counted_.load();
    batchDone_.assign(static_cast<std::size_t>((blocks_ + BatchBlocks - 1) / BatchBlocks), false);
    // Only batches wholly inside the counted prefix are done: with 20 blocks counted, batch 0 is,
    // and batch 1 is taken up again from block 20.
    for (std::int64_t batch = 0; (batch + 1) * BatchBlocks <= counted; ++batch)
        batchDone_[static_cast<std::size_t>(batch)] = true;
}

bool LineIndex::Grow(std::int64_t size) {
    if (size <= size_ || end_.load() < size_) return false;
    // The blocks wholly counted within the old bytes stay, in coarser blocks when the file
    // outgrows the entries: entry i of blocks `factor` times as large is the old i * factor.
    const std::int64_t countedBytes = std::min(counted_.load() * blockBytes_, size_);
    const std::int64_t oldBlockBytes = blockBytes_;
    size_ = size;
    end_ = size;
    while (size_ / blockBytes_ >= LineIndexMaxBlocks) blockBytes_ *= 2;
    const std::int64_t factor = blockBytes_ / oldBlockBytes;
    // Rounded down, so a partial last block is dropped: 100 KiB counted in 64 KiB blocks keeps one
    // block, and the second is counted again with the bytes that joined it.
    const std::int64_t counted = countedBytes / blockBytes_;
    // Ascending order keeps each source entry intact until it is read, as it lies above the one
    // written. This must come before LayOutBlocks, whose resize may cut off the old entries when
    // the blocks get coarser.
    for (std::int64_t block = 1; factor > 1 && block <= counted; ++block)
        before_[static_cast<std::size_t>(block)] =
            before_[static_cast<std::size_t>(block * factor)];
    counted_ = counted;
    LayOutBlocks();
    return true;
}

bool LineIndex::CountBatch(std::int64_t batch, const std::stop_token& stop,
                           const ReadOnlyFile& file, std::uint8_t* buffer) {
    const std::int64_t last = std::min(blocks_, (batch + 1) * BatchBlocks);
    // A Grow can leave a batch counted in part: its blocks already final stay.
    const std::int64_t first = std::max(batch * BatchBlocks, counted_.load());
    for (std::int64_t block = first; block < last; ++block) {
        if (stop.stop_requested()) return false;
        const std::int64_t from = block * blockBytes_;
        const std::int64_t to = from + std::min(blockBytes_, size_ - from);
        const RangeCount count =
            from < end_.load() ? CountRange(file, buffer, from, to) : RangeCount{0, from};
        // Assigned, not added to, so a batch that a stop cut short can be counted afresh by a
        // later Count.
        before_[static_cast<std::size_t>(block + 1)] = count.Lfs;
        if (count.End < to) {
            // The file shrank: it ends here for every block after too.
            std::int64_t seen = end_.load();
            // Lowers end_ to the smallest end that any thread saw; a failed exchange reloads
            // `seen`, and the loop ends once another thread has stored a value as low.
            while (count.End < seen && !end_.compare_exchange_weak(seen, count.End)) {
            }
        }
        if (to == size_ && count.End == to && to > 0) {
            std::uint8_t lastByte = 0;
            lastByteLf_ = file.ReadAt(to - 1, &lastByte, 1) == 1 && lastByte == '\n';
        }
    }
    return true;
}

// Called with doneMutex_ held, which also makes the other threads' block counts visible here.
// Starting at counted_ rather than at the batch's first block keeps sums already final from being
// added twice: own counts 3 and 4 become 3 and 7.
void LineIndex::Advance() {
    std::int64_t counted = counted_.load();
    while (counted < blocks_ && batchDone_[static_cast<std::size_t>(counted / BatchBlocks)]) {
        const std::int64_t last = std::min(blocks_, (counted / BatchBlocks + 1) * BatchBlocks);
        for (std::int64_t block = counted; block < last; ++block)
            before_[static_cast<std::size_t>(block + 1)] +=
                before_[static_cast<std::size_t>(block)];
        counted = last;
        // Stored after the sums, with release, so that a query that loads this value with acquire
        // sees finished entries below it.
        counted_.store(counted, std::memory_order_release);
    }
}

void LineIndex::Count(std::stop_token stop, int threads, std::int64_t enoughLfs) {
    const std::int64_t batches = static_cast<std::int64_t>(batchDone_.size());
    // Rounds down to the batch holding the first uncounted block, which a Grow may have left
    // counted in part.
    nextBatch_ = counted_.load() / BatchBlocks;
    std::mutex errorMutex;
    std::exception_ptr error;
    const auto enough = [&] {
        return before_[static_cast<std::size_t>(counted_.load(std::memory_order_acquire))] >=
               enoughLfs;
    };
    const auto work = [&] {
        try {
            // Opened and allotted once a thread, not once a batch.
            const ReadOnlyFile file(path_);
            const ReadBuffer buffer = NewReadBuffer();
            while (!stop.stop_requested() && !enough()) {
                const std::int64_t batch = nextBatch_.fetch_add(1);
                if (batch >= batches) break;
                {
                    const std::lock_guard lock(doneMutex_);
                    // An earlier Count may have finished this batch and stopped before one ahead
                    // of it was done. The lock is needed even to look, since vector<bool> packs
                    // neighbouring flags into shared words.
                    if (batchDone_[static_cast<std::size_t>(batch)]) continue;
                }
                if (!CountBatch(batch, stop, file, buffer.get())) break;
                const std::lock_guard lock(doneMutex_);
                batchDone_[static_cast<std::size_t>(batch)] = true;
                Advance();
            }
        } catch (...) {
            const std::lock_guard lock(errorMutex);
            if (!error) error = std::current_exception();
            nextBatch_ = batches;  // the others finish their batches and find none left
        }
    };
    // The calling thread works too, hence one less; an empty file has no batches and gives -1,
    // which starts no helper.
    const int helpers =
        static_cast<int>(std::min<std::int64_t>(threads > 0 ? threads : UsableCores(), batches)) -
        1;
    {
        // Leaving this scope joins the helpers, so `error` is read below only after the last of
        // them has ended.
        std::vector<std::jthread> pool;
        pool.reserve(static_cast<std::size_t>(std::max(helpers, 0)));
        for (int i = 0; i < helpers; ++i) pool.emplace_back(work);
        work();
    }
    if (error) std::rethrow_exception(error);
}

std::int64_t LineIndex::CountedBytes() const {
    const std::int64_t counted = counted_.load(std::memory_order_acquire);
    // The last block may be partial, so a full count ends at end_ and not at a multiple of the
    // block size.
    return counted >= blocks_ ? end_.load() : std::min(counted * blockBytes_, end_.load());
}

std::optional<std::int64_t> LineIndex::LfsBefore(std::int64_t offset) const {
    offset = std::clamp<std::int64_t>(offset, 0, end_.load());
    if (offset > CountedBytes()) return std::nullopt;
    // Offset 70000 in 64 KiB blocks is in block 1: the entry gives the LFs before byte 65536, and
    // the 4464 bytes from there are counted from the file.
    const std::int64_t block = offset / blockBytes_;
    const std::int64_t from = block * blockBytes_;
    std::int64_t lfs = before_[static_cast<std::size_t>(block)];
    if (offset > from) {
        const ReadOnlyFile file(path_);
        ReadBuffer buffer = NewReadBuffer();
        lfs += CountRange(file, buffer.get(), from, offset).Lfs;
    }
    return lfs;
}

std::optional<std::int64_t> LineIndex::LineNumberAt(std::int64_t offset) const {
    const std::optional<std::int64_t> lfs = LfsBefore(offset);
    if (!lfs) return std::nullopt;
    return *lfs + 1;
}

std::optional<std::int64_t> LineIndex::LineStart(std::int64_t number) const {
    if (number < 1) return std::nullopt;
    const std::int64_t lfs = number - 1;  // the LF bytes before the line
    if (lfs == 0) return size_ > 0 ? std::optional<std::int64_t>(0) : std::nullopt;
    const std::int64_t counted = counted_.load(std::memory_order_acquire);
    const std::int64_t* first = before_.data() + 1;
    const std::int64_t* hit = std::lower_bound(first, first + counted, lfs);
    if (hit == first + counted) return std::nullopt;
    const auto block = static_cast<std::int64_t>(hit - first);
    std::int64_t left = lfs - before_[static_cast<std::size_t>(block)];  // LFs to pass in it
    const ReadOnlyFile file(path_);
    ReadBuffer buffer = NewReadBuffer();
    const std::int64_t from = block * blockBytes_;
    const std::int64_t to = from + std::min(blockBytes_, size_ - from);
    for (std::int64_t at = from; at < to;) {
        const auto asked = static_cast<std::size_t>(
            std::min<std::int64_t>(to - at, static_cast<std::int64_t>(ReadBytes)));
        const std::size_t got = file.ReadAt(at, buffer.get(), asked);
        for (std::size_t i = 0; i < got; ++i) {
            if (buffer.get()[i] == '\n' && --left == 0) {
                const std::int64_t start = at + static_cast<std::int64_t>(i) + 1;
                if (start >= end_.load()) return std::nullopt;  // after the last line's LF
                return start;
            }
        }
        if (got < asked) break;
        at += static_cast<std::int64_t>(got);
    }
    return std::nullopt;  // the file changed under the count
}

std::int64_t LineIndex::Lines() const {
    const std::int64_t counted = counted_.load(std::memory_order_acquire);
    const std::int64_t lfs = before_[static_cast<std::size_t>(counted)];
    // An unterminated last line adds one, but lastByteLf_ is known only once the last block is
    // counted.
    if (counted < blocks_ || size_ == 0) return lfs;
    return lfs + (lastByteLf_ ? 0 : 1);
}

}  // namespace sorvel
