#include "search/RegexScan.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "search/FileSearchSplit.h"
#include "search/RegexEngines.h"

namespace sorvel {
namespace {

// A line is looked for in steps of this many bytes either side of a match's end.
constexpr std::int64_t LineStep = std::int64_t{64} << 10;
// A backward scan goes down in windows of this many bytes, each scanned forwards.
constexpr std::int64_t BackwardWindow = std::int64_t{4} << 20;

// Reads `count` bytes at `offset` as far as the source has them.
std::size_t ReadAll(const ByteReader& read, std::int64_t offset, char* into, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const std::size_t got =
            read(offset + static_cast<std::int64_t>(done), into + done, count - done);
        if (got == 0) break;
        done += got;
    }
    return done;
}

// Vectorscan's UTF-8 scan is undefined on malformed bytes; PCRE2 matches none of them. Each
// becomes a NUL, so that the scan sees well-formed text at the same offsets and finds every
// match PCRE2 can (and maybe more, which the check throws out).
void MakeWellFormed(char* data, std::size_t length) {
    auto* at = reinterpret_cast<unsigned char*>(data);
    const unsigned char* end = at + length;
    while (at < end) {
        if (*at < 0x80) {
            ++at;
            continue;
        }
        const std::size_t n = Utf8Length(at, end);
        if (n == 0) {
            *at++ = 0;
        } else {
            at += n;
        }
    }
}

// How one stream over the bytes ended.
struct StreamEnd {
    enum Kind { Report, Ended, Dry, Stopped } How = Ended;
    std::int64_t Last = -1;      // the last match end it took (forwards: the first)
    std::int64_t Previous = -1;  // the one before it (backwards)
    std::int64_t LineEnd = -1;   // the LF it stopped after, or -1
};

struct StreamContext {
    std::int64_t Base = 0;  // the stream's first byte
    std::int64_t From = 0;  // ends below this are not wanted
    bool All = false;       // take every end (backwards), not the first alone
    std::int64_t Last = -1;
    std::int64_t Previous = -1;
};

int OnMatch(unsigned /*id*/, unsigned long long /*from*/, unsigned long long to, unsigned /*flags*/,
            void* context) {
    auto& c = *static_cast<StreamContext*>(context);
    const std::int64_t end = c.Base + static_cast<std::int64_t>(to);
    if (end < c.From || end == c.Last) return 0;
    c.Previous = c.Last;
    c.Last = end;
    return c.All ? 0 : 1;
}

}  // namespace

class RegexRanges::State {
public:
    State(const ScanJob& job, std::size_t readBytes)
        : job_(job),
          pattern_(*job.Regex),
          scratch_(pattern_),
          readBytes_(readBytes),
          buffer_(2 * readBytes) {}

    RangeEnd Range(std::int64_t first, std::int64_t last, const ChunkRead& onChunk) {
        onChunk_ = &onChunk;
        return job_.Backward ? Backward(first, last) : Forward(first, last);
    }

private:
    RangeEnd Forward(std::int64_t first, std::int64_t last) {
        told_ = first;
        for (std::int64_t pos = first; pos < last;) {
            const StreamEnd end = Stream(pos, last, false);
            if (end.How == StreamEnd::Dry || end.How == StreamEnd::Stopped) return {-1, true};
            if (end.How == StreamEnd::Ended) return {};
            const std::optional<SourceLine> line = LineOfEnd(end.Last);
            if (!line) return {};
            const std::int64_t from = std::max(pos, line->Start);
            const RegexPattern::LineMatch match = pattern_.FirstInLine(
                scratch_, line->Bytes, static_cast<std::size_t>(from - line->Start), line->CutStart,
                line->CutEnd);
            if (match.Found() && line->Start + match.Start < job_.ReadEnd)
                return {line->Start + match.Start};
            pos = line->End() + (line->CutEnd ? 0 : 1);  // on after this line
        }
        return {};
    }

    RangeEnd Backward(std::int64_t first, std::int64_t last) {
        for (std::int64_t high = last; high > first;) {
            const std::int64_t low = std::max(first, high - BackwardWindow);
            if (!Tell(high, 0)) return {-1, true};
            const StreamEnd end = Stream(low, high, true);
            if (end.How == StreamEnd::Dry || end.How == StreamEnd::Stopped) return {-1, true};
            if (!Tell(low, static_cast<std::size_t>(high - low))) return {-1, true};
            // An end past the LF the stream stopped at is a match of the next line's start.
            const std::int64_t report =
                end.LineEnd >= 0 && end.Last > end.LineEnd ? end.Previous : end.Last;
            const std::optional<SourceLine> line =
                report >= 0 ? LineOfEnd(report) : std::optional<SourceLine>();
            if (!line) {
                high = low;
                continue;
            }
            const std::int64_t from = std::max(low, line->Start);
            const std::int64_t before = std::min(high, line->End() + 1);
            const RegexPattern::LineMatch match = pattern_.LastInLine(
                scratch_, line->Bytes, static_cast<std::size_t>(from - line->Start),
                static_cast<std::size_t>(before - line->Start), line->CutStart, line->CutEnd);
            if (match.Found()) return {line->Start + match.Start};
            high = std::max(low, line->Start);  // the lines before this one
        }
        return {};
    }

    // Told forwards only of bytes not told before (a stream after a line reads on from it).
    bool Tell(std::int64_t offset, std::size_t got) {
        if (job_.Backward) return (*onChunk_)(offset, got);
        const std::int64_t end = offset + static_cast<std::int64_t>(got);
        const std::int64_t from = std::max(offset, told_);
        told_ = std::max(told_, end);
        return (*onChunk_)(from, static_cast<std::size_t>(std::max<std::int64_t>(end - from, 0)));
    }

    // A scan from the byte before `pos` (whether a line starts at `pos`, and whether a
    // word does, depends on it) through the LF of the line holding `last` - 1, at most
    // MatchReach past `last`. The bytes go to Vectorscan in blocks of whole lines (a
    // match holds no LF, so none is cut), each as its own block: its streams lose matches
    // across some block edges. A line longer than MatchReach is cut, its last half scanned
    // again with the next part.
    StreamEnd Stream(std::int64_t pos, std::int64_t last, bool all) {
        const std::int64_t base = pos > 0 ? pos - 1 : 0;
        const std::int64_t stop = std::min(job_.ReadEnd, last + MatchReach);
        StreamContext context{base, pos, all};
        hs_scratch_t* scratch = scratch_.Get().Scan;
        const hs_database_t* database = pattern_.Internals().Scan;
        StreamEnd end;
        std::size_t held = 0;  // bytes in buffer_, from context.Base on
        clean_ = 0;
        for (std::int64_t next = base;;) {
            // The buffer grows while a line is longer than it, up to MatchReach and a read.
            const std::size_t most = readBytes_ + static_cast<std::size_t>(MatchReach);
            if (buffer_.size() - held < readBytes_ && buffer_.size() < most)
                buffer_.resize(std::min(most, 2 * buffer_.size()));
            const std::int64_t want =
                std::min(stop - next, static_cast<std::int64_t>(buffer_.size() - held));
            std::size_t got = 0;
            if (want > 0) {
                got = job_.Read(next, buffer_.data() + held, static_cast<std::size_t>(want));
                if (got == 0) {
                    end.How = StreamEnd::Dry;
                    return end;
                }
                if (!job_.Backward && !Tell(next, got)) {
                    end.How = StreamEnd::Stopped;
                    return end;
                }
            }
            next += static_cast<std::int64_t>(got);
            held += got;
            const bool final = next >= stop;
            // The block: up to the LF of the range's last line, else up to the last LF held,
            // else (the end, or a full buffer) all that is held.
            std::size_t block = held;
            const std::int64_t lookFrom = std::max(context.Base, last - 1);
            const std::size_t from = static_cast<std::size_t>(
                std::min(lookFrom - context.Base, static_cast<std::int64_t>(held)));
            const void* lf = std::memchr(buffer_.data() + from, '\n', held - from);
            if (lf) {
                block = static_cast<std::size_t>(static_cast<const char*>(lf) - buffer_.data()) + 1;
                end.LineEnd = context.Base + static_cast<std::int64_t>(block) - 1;
            } else if (!final) {
                const char* data = buffer_.data();
                std::size_t k = held;
                while (k > 0 && data[k - 1] != '\n') --k;
                if (k > 0 || held < most) block = k;
            }
            bool done = lf || final;
            if (block > clean_ && pattern_.Utf8()) {
                MakeWellFormed(buffer_.data() + clean_, block - clean_);
                clean_ = block;
            }
            if (block > 0) {
                const hs_error_t scanned =
                    scan_(database, buffer_.data(), static_cast<unsigned>(block), 0, scratch,
                          OnMatch, &context);
                if (scanned != HS_SUCCESS && scanned != HS_SCAN_TERMINATED) throw std::bad_alloc();
                if (scanned == HS_SCAN_TERMINATED) done = true;
            }
            if (done) break;
            // Kept for the next block: the unfinished line, or a cut one's last half.
            const std::size_t keep = block == held && held == most ? held / 2 : 0;
            const std::size_t drop = block - keep;
            std::memmove(buffer_.data(), buffer_.data() + drop, held - drop);
            held -= drop;
            clean_ = clean_ > drop ? clean_ - drop : 0;
            context.Base += static_cast<std::int64_t>(drop);
        }
        end.How = context.Last >= 0 ? StreamEnd::Report : StreamEnd::Ended;
        end.Last = context.Last;
        end.Previous = context.Previous;
        return end;
    }

    // The line a match ending at `end` lies in: the one holding its last byte, or for an
    // empty match after an LF, the line that starts there. Nothing for an empty match at the
    // data's very end, which no byte holds.
    std::optional<SourceLine> LineOfEnd(std::int64_t end) const {
        if (end > 0) {
            SourceLine line = ReadSourceLine(job_.Read, job_.ReadEnd, end - 1);
            if (line.End() >= end || line.CutEnd) return line;  // the byte is no LF
        }
        if (end >= job_.ReadEnd) return std::nullopt;
        return ReadSourceLine(job_.Read, job_.ReadEnd, end);
    }

    const ScanJob& job_;
    const RegexPattern& pattern_;
    RegexScratch scratch_;
    const BlockScan scan_ = ChosenBlockScan();
    const std::size_t readBytes_;
    std::vector<char> buffer_;            // a block of lines, and the next read after it
    std::size_t clean_ = 0;               // UTF-8: the buffer's bytes made well-formed so far
    const ChunkRead* onChunk_ = nullptr;  // the range's
    std::int64_t told_ = 0;
};

RegexRanges::RegexRanges(const ScanJob& job, std::size_t readBytes)
    : state_(std::make_unique<State>(job, readBytes)) {}

RegexRanges::~RegexRanges() = default;

RangeEnd RegexRanges::Range(std::int64_t first, std::int64_t last, const ChunkRead& onChunk) {
    return state_->Range(first, last, onChunk);
}

SourceLine ReadSourceLine(const ByteReader& read, std::int64_t end, std::int64_t at) {
    SourceLine line;
    std::vector<char> block;
    // Back from `at` to the LF before it.
    std::vector<std::string> before;  // blocks, nearest first
    const std::int64_t floor = std::max<std::int64_t>(0, at - MatchReach);
    std::int64_t start = at;
    line.CutStart = floor > 0;
    while (start > floor) {
        const std::int64_t from = std::max(floor, start - LineStep);
        block.resize(static_cast<std::size_t>(start - from));
        const std::size_t got = ReadAll(read, from, block.data(), block.size());
        const auto bytes = std::string_view(block.data(), got);
        const std::size_t lf = bytes.rfind('\n');
        if (lf != std::string_view::npos) {
            before.emplace_back(bytes.substr(lf + 1));
            start = from + static_cast<std::int64_t>(lf) + 1;
            line.CutStart = false;
            break;
        }
        before.emplace_back(bytes);
        start = from;
    }
    line.Start = start;
    for (auto part = before.rbegin(); part != before.rend(); ++part) line.Bytes += *part;
    // On from `at` to its own LF.
    const std::int64_t ceiling = std::min(end, at + MatchReach);
    line.CutEnd = ceiling < end;
    for (std::int64_t from = at; from < ceiling;) {
        block.resize(static_cast<std::size_t>(std::min(ceiling - from, LineStep)));
        const std::size_t got = ReadAll(read, from, block.data(), block.size());
        const auto bytes = std::string_view(block.data(), got);
        const std::size_t lf = bytes.find('\n');
        line.Bytes += bytes.substr(0, lf);
        if (lf != std::string_view::npos || got < block.size()) {
            line.CutEnd = false;
            break;
        }
        from += static_cast<std::int64_t>(got);
    }
    return line;
}

SearchHit SearchRegexInSourceWith(const ByteReader& read, std::int64_t size,
                                  const RegexPattern& pattern, SearchDirection direction,
                                  std::int64_t from, const FileSearchOptions& options,
                                  const ScanSettings& settings) {
    const bool backward = direction == SearchDirection::Backward;
    const std::int64_t first = backward ? 0 : std::max<std::int64_t>(from, 0);
    const std::int64_t last = backward ? std::min(from, size) : size;
    if (first >= last) return {};
    PreparedPattern oneByte;  // pieces that do not overlap: a line is read on instead
    oneByte.Length = 1;
    return RunScan({read, {&oneByte, 1}, nullptr, first, last, backward, &pattern, size}, options,
                   settings);
}

SearchHit SearchRegexInSource(const ByteReader& read, std::int64_t size,
                              const RegexPattern& pattern, SearchDirection direction,
                              std::int64_t from, const FileSearchOptions& options) {
    return SearchRegexInSourceWith(read, size, pattern, direction, from, options, ScanSettings{});
}

SearchHit SearchRegexInFile(const std::string& path, const RegexPattern& pattern,
                            SearchDirection direction, std::int64_t from,
                            const FileSearchOptions& options) {
    return SearchFile(path, [&](const ByteReader& read, std::int64_t size) {
        return SearchRegexInSource(read, size, pattern, direction, from, options);
    });
}

std::int64_t RegexMatchLength(const ByteReader& read, std::int64_t size,
                              const RegexPattern& pattern, std::int64_t offset) {
    if (offset < 0 || offset >= size) return 0;
    const SourceLine line = ReadSourceLine(read, size, offset);
    RegexScratch scratch(pattern);
    const RegexPattern::LineMatch match =
        pattern.FirstInLine(scratch, line.Bytes, static_cast<std::size_t>(offset - line.Start),
                            line.CutStart, line.CutEnd);
    return match.Start == offset - line.Start ? match.Length : 0;
}

std::int64_t RegexMatchLengthInFile(const std::string& path, const RegexPattern& pattern,
                                    std::int64_t offset) {
    // The length rides in a hit's offset, so that the file is opened and closed as a scan's is.
    return std::max<std::int64_t>(
        SearchFile(path,
                   [&](const ByteReader& read, std::int64_t size) -> SearchHit {
                       return {RegexMatchLength(read, size, pattern, offset)};
                   })
            .Offset,
        0);
}

}  // namespace sorvel
