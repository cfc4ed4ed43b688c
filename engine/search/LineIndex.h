#pragma once
// A file's line count, kept sparse: for each block of BlockBytes() (64 KiB, or coarser so that
// a file never has more than LineIndexMaxBlocks of them) the number of LF bytes before it,
// never an entry per line. Counted in blocks by all usable cores, in file order, so the count
// reaches the file's start first; the numbers below CountedBytes() are final.
//
// Threads: Count runs on one thread at a time (it starts its own helpers); the queries are
// safe for concurrent use with it and with each other. Grow runs alone: no Count, no query.

#include <atomic>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace sorvel {

class ReadOnlyFile;

inline constexpr std::int64_t LineIndexBlockBytes = std::int64_t{64} * 1024;
inline constexpr std::int64_t LineIndexMaxBlocks = std::int64_t{1} << 20;  // 8 MiB of entries

class LineIndex {
public:
    // The index of the file at `path` as it is `size` bytes long; nothing counted yet.
    LineIndex(std::string path, std::int64_t size);

    std::int64_t Size() const { return size_; }
    std::int64_t BlockBytes() const { return blockBytes_; }

    // Counts the blocks not yet counted with `threads` threads (0: the usable cores), until
    // the file's size, a stop, or a counted prefix holding at least `enoughLfs` LF bytes.
    // A file that shrank meanwhile ends the count where its bytes end. Throws FileError when
    // the file cannot be read.
    void Count(std::stop_token stop = {}, int threads = 0,
               std::int64_t enoughLfs = std::numeric_limits<std::int64_t>::max());
    // The file grew to `size` with its first Size() bytes unchanged: the blocks counted stay
    // (a partial last block is counted again) and the next Count counts only the rest. False,
    // and nothing changed, when a count found the file shorter than Size() meanwhile or
    // `size` is no larger: such a file needs an index of its own.
    bool Grow(std::int64_t size);
    // The bytes from the file's start whose count is final.
    std::int64_t CountedBytes() const;
    bool Complete() const { return CountedBytes() >= size_; }

    // LF bytes before `offset`, once counted that far; reads at most one block of the file.
    std::optional<std::int64_t> LfsBefore(std::int64_t offset) const;
    // The 1-based line number of the line holding `offset`, once counted that far.
    std::optional<std::int64_t> LineNumberAt(std::int64_t offset) const;
    // Where line `number` (1-based) starts, once counted that far; nothing for a line past
    // the file's last (see Lines) or before the first.
    std::optional<std::int64_t> LineStart(std::int64_t number) const;
    // The lines of the file once counted whole (a last line without an LF counts); the LF
    // bytes in the counted prefix before that.
    std::int64_t Lines() const;

private:
    // Counts one batch of blocks, on any thread; false when a stop came first (a block at a
    // time, so that leaving the view waits for no more than one block's read).
    // `file` and `buffer` (ReadBytes, page-aligned) are the calling thread's own.
    bool CountBatch(std::int64_t batch, const std::stop_token& stop, const ReadOnlyFile& file,
                    std::uint8_t* buffer);
    // Moves the counted prefix over the batches done, in order.
    void Advance();
    // Blocks of BlockBytes for size_, with batches done up to counted_.
    void LayOutBlocks();

    std::string path_;
    std::int64_t size_;
    std::int64_t blockBytes_;
    std::int64_t blocks_;
    // Entry b + 1: the LF bytes in block b until its batch is summed, then those before
    // block b + 1. Entry 0 is 0. Only entries up to counted_ are read by the queries.
    std::vector<std::int64_t> before_;
    // Blocks whose entry is final: whole batches, or after a Grow any block of a batch.
    std::atomic<std::int64_t> counted_{0};
    std::atomic<std::int64_t> end_;  // the bytes there are (less if the file shrank)
    std::atomic<std::int64_t> nextBatch_{0};
    std::mutex doneMutex_;
    std::vector<bool> batchDone_;
    bool lastByteLf_ = false;  // the file's last byte is an LF (read once counted whole)
};

// LF bytes in `count` bytes (the counting loop, compiled to vector code).
std::int64_t CountLfs(const std::uint8_t* bytes, std::size_t count);

}  // namespace sorvel
