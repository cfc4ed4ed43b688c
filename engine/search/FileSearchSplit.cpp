#include "search/FileSearchSplit.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "search/FileSearchCpu.h"

namespace sorvel {

EventClock::EventClock(const FileSearchOptions& options, std::int64_t total, std::int64_t start)
    : options_(options), progress_{0, total, start} {}

bool EventClock::Scanned(std::size_t bytes, std::int64_t reached) {
    progress_.Scanned += static_cast<std::int64_t>(bytes);
    progress_.Reached = reached;
    for (since_ += bytes; since_ >= SearchEventBytes && !stopped_; since_ -= SearchEventBytes) {
        if (options_.Progress) options_.Progress(progress_);
        if (options_.ProcessEvents) options_.ProcessEvents();
        stopped_ = options_.Stop.stop_requested();
    }
    return !stopped_;
}

namespace {

// A thread is started for at least this many bytes of the scan, so that its start and its
// slots (well under a millisecond) stay small beside its share; from 60 MiB on, every
// usable core takes part.
constexpr std::int64_t MinThreadBytes = std::int64_t{4} << 20;
// A longer pattern is scanned in one thread: each thread's slots hold it twice.
constexpr std::size_t MaxSplitPattern = std::size_t{1} << 20;
constexpr std::int64_t MaxPieces = 65536;

// The job's bytes in pieces whose bounds are multiples of the piece size, numbered in
// file order; each piece owns the starts up to the next one's, and reads n - 1 bytes more
// (n: the longest pattern's length).
class Pieces {
public:
    Pieces(const ScanJob& job, std::int64_t pieceBytes)
        : first_(job.First),
          last_(job.Last),
          bytes_(pieceBytes),
          base_(job.First / pieceBytes),
          overlap_(static_cast<std::int64_t>(job.Longest()) - 1),
          backward_(job.Backward) {}

    std::int64_t Count() const { return (last_ - 1) / bytes_ - base_ + 1; }
    // The piece that comes i-th in the scan's order.
    std::int64_t InScanOrder(std::int64_t i) const { return backward_ ? Count() - 1 - i : i; }
    std::int64_t Begin(std::int64_t j) const { return j == 0 ? first_ : (base_ + j) * bytes_; }
    // Bounds past the last one are not formed: the next multiple may lie beyond 2^63.
    std::int64_t End(std::int64_t j) const { return UpTo((base_ + j) * bytes_, bytes_); }
    std::int64_t ReadEnd(std::int64_t j) const { return UpTo(End(j), overlap_); }
    // Below (backwards: from) here every byte is scanned once the first `done` pieces in
    // the scan's order are.
    std::int64_t Reached(std::int64_t done) const {
        if (done >= Count()) return backward_ ? first_ : last_;
        const std::int64_t j = InScanOrder(done);
        return backward_ ? End(j) : Begin(j);
    }

private:
    // `from` + `bytes`, or the job's end where that comes first.
    std::int64_t UpTo(std::int64_t from, std::int64_t bytes) const {
        return last_ - from <= bytes ? last_ : from + bytes;
    }

    std::int64_t first_, last_, bytes_, base_, overlap_;
    bool backward_;
};

std::int64_t PieceBytesFor(const ScanSettings& settings, std::int64_t total, int threads) {
    if (settings.PieceBytes > 0) return settings.PieceBytes;
    // Pieces enough to keep every thread busy to the end, large enough to cost nothing,
    // and whole reads, so that reads stay aligned. However large the file (a sparse one
    // may claim exabytes), there are at most MaxPieces, so their books stay small.
    const auto readBytes = static_cast<std::int64_t>(std::max<std::size_t>(settings.ReadBytes, 1));
    const std::int64_t wanted = std::max(std::clamp(total / (std::int64_t{16} * threads),
                                                    std::int64_t{1} << 20, std::int64_t{16} << 20),
                                         total / MaxPieces + 1);
    return std::max(readBytes, (wanted + readBytes - 1) / readBytes * readBytes);
}

class SplitScan {
public:
    SplitScan(const ScanJob& job, std::int64_t pieceBytes)
        : job_(job),
          pieces_(job, pieceBytes),
          count_(pieces_.Count()),
          best_(count_),
          done_(new std::atomic<bool>[static_cast<std::size_t>(count_)]()),
          outcomes_(static_cast<std::size_t>(count_)) {}
    ~SplitScan() {
        stop_.store(true);
        for (std::thread& thread : threads_) thread.join();
    }
    SplitScan(const SplitScan&) = delete;
    SplitScan& operator=(const SplitScan&) = delete;

    std::int64_t Count() const { return count_; }

    // Starts up to `threads` threads, each with its own scanner; false when none started.
    // Each thread makes its own scanner: made here, the slots of one were allotted and
    // zeroed before the next thread could start. The scanners go once all threads have
    // ended, so that no thread's exit unmaps its slots while the others still run.
    bool Start(int threads, std::size_t readBytes, std::int64_t pieceBytes) {
        threads_.reserve(static_cast<std::size_t>(threads));
        scanners_.resize(static_cast<std::size_t>(threads));
        const std::int64_t span = pieceBytes + static_cast<std::int64_t>(job_.Longest());
        for (int t = 0; t < threads; ++t) {
            active_.fetch_add(1);
            try {
                threads_.emplace_back([this, t, readBytes, span] {
                    Work(scanners_[static_cast<std::size_t>(t)], readBytes, span);
                });
            } catch (const std::system_error&) {  // no more threads to be had
                active_.fetch_sub(1);
                break;
            }
        }
        return !threads_.empty();
    }

    // Waits for the deciding piece, running `clock` on the way.
    SearchHit Run(EventClock& clock) {
        std::int64_t told = 0;
        std::int64_t front = 0;  // pieces in the scan's order before it are all done
        for (;;) {
            const std::uint64_t seen = ticks_.load();
            const auto scanned = static_cast<std::int64_t>(scanned_.load());
            while (front < count_ && done_[static_cast<std::size_t>(front)].load()) ++front;
            if (!clock.Scanned(static_cast<std::size_t>(scanned - told), pieces_.Reached(front)))
                return {-1, true};
            told = scanned;
            const bool allEnded = active_.load() == 0;  // before best_: it sees their last word
            const std::int64_t best = best_.load();
            if (best < count_ && (front >= best || allEnded)) return Decide(best);
            if (allEnded) return {};
            ticks_.wait(seen);
        }
    }

private:
    struct Outcome {
        std::int64_t Offset = -1;
        std::size_t Pattern = 0;
        std::exception_ptr Error;
    };

    void Work(std::unique_ptr<RangeScanner>& scanner, std::size_t readBytes, std::int64_t span) {
        // A scanner that cannot be made is the outcome of the first piece this thread
        // takes, as a failed read would be.
        std::exception_ptr unmade;
        try {
            scanner = std::make_unique<RangeScanner>(job_, readBytes, span);
        } catch (...) {
            unmade = std::current_exception();
        }
        for (;;) {
            const std::int64_t i = next_.fetch_add(1);
            if (i >= count_ || stop_.load() || i > best_.load()) break;
            const std::int64_t j = pieces_.InScanOrder(i);
            const std::int64_t begin = pieces_.Begin(j);
            const std::int64_t end = pieces_.End(j);
            const auto wanted = [&] {
                return !stop_.load(std::memory_order_relaxed) &&
                       best_.load(std::memory_order_relaxed) >= i;
            };
            Outcome& outcome = outcomes_[static_cast<std::size_t>(i)];
            bool decides = false;
            try {
                if (unmade) std::rethrow_exception(unmade);
                const RangeEnd range =
                    scanner->Scan(begin, pieces_.ReadEnd(j), std::min(end, job_.StartsBelow),
                                  [&](std::int64_t offset, std::size_t got) {
                                      const std::int64_t own =
                                          std::min(offset + static_cast<std::int64_t>(got), end) -
                                          std::max(offset, begin);
                                      if (own > 0) Count(static_cast<std::uint64_t>(own));
                                      return wanted();
                                  });
                outcome.Offset = range.Offset;
                outcome.Pattern = range.Pattern;
                // The source ran dry inside the piece: a scan in order would end there.
                decides = range.Offset >= 0 || (range.CutShort && wanted());
            } catch (...) {
                outcome.Error = std::current_exception();
                decides = true;
            }
            if (decides) LowerBest(i);
            done_[static_cast<std::size_t>(i)].store(true);
            if (decides || best_.load() < count_) Tick();
        }
        active_.fetch_sub(1);
        Tick();
    }

    void Count(std::uint64_t bytes) {
        const std::uint64_t before = scanned_.fetch_add(bytes);
        if (before / SearchEventBytes != (before + bytes) / SearchEventBytes) Tick();
    }
    void LowerBest(std::int64_t i) {
        std::int64_t best = best_.load();
        while (i < best && !best_.compare_exchange_weak(best, i)) {
        }
    }
    void Tick() {
        ticks_.fetch_add(1);
        ticks_.notify_one();
    }
    SearchHit Decide(std::int64_t best) const {
        const Outcome& outcome = outcomes_[static_cast<std::size_t>(best)];
        if (outcome.Error) std::rethrow_exception(outcome.Error);
        return {outcome.Offset, false, outcome.Pattern};
    }

    const ScanJob& job_;
    const Pieces pieces_;
    const std::int64_t count_;
    std::atomic<std::int64_t> next_{0};  // the next piece to take, in the scan's order
    // The first piece in the scan's order known to decide: an occurrence, an error, or
    // the end of the source's bytes. Pieces after it are not needed.
    std::atomic<std::int64_t> best_;
    std::unique_ptr<std::atomic<bool>[]> done_;
    std::vector<Outcome> outcomes_;  // each written by the one thread that scans its piece
    std::atomic<std::uint64_t> scanned_{0};
    std::atomic<std::uint64_t> ticks_{0};
    std::atomic<int> active_{0};
    std::atomic<bool> stop_{false};
    std::vector<std::unique_ptr<RangeScanner>> scanners_;  // one a thread, each its own
    std::vector<std::thread> threads_;  // last: joined before anything they use goes
};

// The split scan; nothing when no thread could be started (the caller then scans alone).
std::optional<SearchHit> ScanSplit(const ScanJob& job, const ScanSettings& settings,
                                   EventClock& clock) {
    const int threads = settings.Threads > 0
                            ? settings.Threads
                            : static_cast<int>(std::min<std::int64_t>(
                                  UsableCores(), std::max<std::int64_t>(
                                                     2, (job.Last - job.First) / MinThreadBytes)));
    if (threads < 2 || job.Longest() > MaxSplitPattern) return std::nullopt;
    const std::int64_t pieceBytes = PieceBytesFor(settings, job.Last - job.First, threads);
    SplitScan scan(job, pieceBytes);
    if (scan.Count() < 2) return std::nullopt;
    if (!scan.Start(static_cast<int>(std::min<std::int64_t>(threads, scan.Count())),
                    settings.ReadBytes, pieceBytes))
        return std::nullopt;
    return scan.Run(clock);
}

}  // namespace

SearchHit RunScan(const ScanJob& job, const FileSearchOptions& options,
                  const ScanSettings& settings) {
    if (options.Stop.stop_requested()) return {-1, true};
    const std::int64_t total = job.Last - job.First;
    EventClock clock(options, total, job.Backward ? job.Last : job.First);
    if (total >= settings.SplitFrom) {
        if (const std::optional<SearchHit> hit = ScanSplit(job, settings, clock)) return *hit;
    }
    RangeScanner scanner(job, settings.ReadBytes, total);
    const RangeEnd end = scanner.Scan(
        job.First, job.Last, job.StartsBelow, [&](std::int64_t offset, std::size_t got) {
            return clock.Scanned(got,
                                 job.Backward ? offset : offset + static_cast<std::int64_t>(got));
        });
    return {end.Offset, clock.Stopped(), end.Pattern};
}

}  // namespace sorvel
