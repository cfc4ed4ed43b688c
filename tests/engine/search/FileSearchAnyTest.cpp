// Several patterns in one pass of reads against one scan for each pattern, the nearest of
// them taken: patterns of different lengths overlapping one another, hits on the edges of
// reads and of pieces, forwards and backwards from every kind of start.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "ScanWays.h"
#include "search/FileSearch.h"
#include "search/FileSearchScan.h"
#include "search/ModeSearchPattern.h"

namespace sorvel {
namespace {

using test::With;

constexpr std::int64_t Piece = 512;

std::vector<SearchPattern> Texts(const std::vector<std::string>& texts) {
    const CaseTables tables = Cp1251CaseTables();
    std::vector<SearchPattern> patterns;
    patterns.reserve(texts.size());
    for (const std::string& text : texts) patterns.push_back(SearchPattern::Text(text, tables));
    return patterns;
}

// One scan per pattern, the nearest hit taken; at one offset, the pattern first in the list.
SearchHit PerPattern(const ByteReader& read, std::int64_t size,
                     const std::vector<SearchPattern>& patterns, SearchDirection direction,
                     std::int64_t from) {
    SearchHit best;
    for (std::size_t k = 0; k < patterns.size(); ++k) {
        const SearchHit hit =
            SearchInSourceWith(read, size, patterns[k], direction, from, {}, {.Threads = 1});
        if (!hit.Found()) continue;
        if (!best.Found() || (direction == SearchDirection::Forward ? hit.Offset < best.Offset
                                                                    : hit.Offset > best.Offset))
            best = {hit.Offset, false, k};
    }
    return best;
}

std::string Told(const SearchHit& hit) {
    if (hit.Stopped) return "stopped";
    if (!hit.Found()) return "none";
    return std::to_string(hit.Offset) + " (pattern " + std::to_string(hit.Pattern) + ")";
}

struct Case {
    const char* What;
    std::string Data;
    std::vector<SearchPattern> Patterns;
};

std::vector<Case> Cases() {
    const std::string dots(8 * Piece - 5, '.');
    std::string overlapping = dots;
    for (const std::size_t at : {Piece - 2, 2 * Piece - 2, 3 * Piece, 4 * Piece - 1})
        overlapping = With(overlapping, at, "abcdefghij");
    overlapping = With(overlapping, 5 * Piece + 1, "gh");
    overlapping = With(overlapping, 6 * Piece - 1, "ab");
    // At the very end only the shorter patterns fit.
    overlapping = With(overlapping, overlapping.size() - 7, "abcdefg");

    std::string kiss = dots;
    kiss = With(kiss, Piece - 3, "KI\xC5\xBFS");                  // long s across an edge
    kiss = With(kiss, 2 * Piece - 1, "\xE2\x84\xAAiss");          // Kelvin sign
    kiss = With(kiss, 3 * Piece + 10, "\xE2\x84\xAA\xC4\xB1ss");  // dotless i: no form of i
    kiss = With(kiss, 4 * Piece - 4, "kiss");                     // ending on an edge
    kiss = With(kiss, kiss.size() - 8, "ki\xC5\xBF\xC5\xBF");

    std::string bytes = With(dots, 2 * Piece - 2, "d12g");
    bytes = With(bytes, 6 * Piece + 3, "dg");
    BytePattern spaced{std::string("d\0\0g", 4), std::string("\xFF\0\0\xFF", 4)};
    BytePattern any{std::string(3, 'x'), std::string(3, '\0')};
    return {
        {"overlapping texts of different lengths", overlapping,
         Texts({"abcdefgh", "defg", "cdefghij", "gh", "ab", "ABCDEFGHIJ"})},
        {"a typed UTF-8 text's forms", kiss, TypedPatternsInMode(CodePageMode::Utf8, U"kiss")},
        {"wildcards, and wildcards only",
         bytes,
         {SearchPattern::Bytes(spaced), SearchPattern::Text("dg", Cp1251CaseTables()),
          SearchPattern::Bytes(any)}},
    };
}

// Starts all over the data, and on and around every piece's edge.
std::vector<std::int64_t> Starts(std::int64_t size) {
    std::vector<std::int64_t> starts = {-1, size, size + 1};
    for (std::int64_t from = 0; from < size; from += 11) starts.push_back(from);
    for (std::int64_t edge = Piece; edge < size; edge += Piece)
        for (std::int64_t d = -3; d <= 3; ++d) starts.push_back(edge + d);
    return starts;
}

TEST(FileSearchAnyTest, OnePassFindsWhatEachPatternsScanFinds) {
    // Every kernel, in one thread with reads of 4096 and of 64 bytes, and split into the
    // pieces the data's hits lie on the edges of.
    std::vector<ScanSettings> ways;
    for (const ScanKernel kernel : AvailableScanKernels()) {
        ways.push_back({.Kernel = kernel, .ReadBytes = 4096, .Threads = 1});
        ways.push_back({.Kernel = kernel, .ReadBytes = 64, .Threads = 1});
        ways.push_back(
            {.Kernel = kernel, .ReadBytes = 64, .SplitFrom = 2, .Threads = 3, .PieceBytes = Piece});
    }
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.What);
        const auto size = static_cast<std::int64_t>(c.Data.size());
        const ByteReader read = [&c](std::int64_t offset, void* buffer, std::size_t count) {
            std::memcpy(buffer, c.Data.data() + offset, count);
            return count;
        };
        int found = 0;
        for (const SearchDirection direction :
             {SearchDirection::Forward, SearchDirection::Backward}) {
            for (const std::int64_t from : Starts(size)) {
                const SearchHit expected = PerPattern(read, size, c.Patterns, direction, from);
                found += expected.Found() ? 1 : 0;
                for (const ScanSettings& way : ways) {
                    ASSERT_EQ(Told(SearchAnyInSourceWith(read, size, c.Patterns, direction, from,
                                                         {}, way)),
                              Told(expected))
                        << (direction == SearchDirection::Forward ? "forwards" : "backwards")
                        << " from " << from << ", " << test::ScanWayName(way) << ", reads of "
                        << way.ReadBytes;
                }
            }
        }
        EXPECT_GT(found, 100);  // the cases hold hits to find, not only misses
    }
}

// Random patterns cut from random text of few letters, so that they overlap one another
// everywhere, searched from random starts with random reads, pieces and threads.
TEST(FileSearchAnyTest, RandomPatternsOverlappingEverywhere) {
    std::mt19937_64 rng(16);
    const auto below = [&rng](std::size_t bound) {
        return static_cast<std::size_t>(rng() % bound);
    };
    for (int round = 0; round < 300; ++round) {
        std::string data(1 + below(3000), 'a');
        for (char& c : data) c = "aAbB"[below(round % 2 == 0 ? 2 : 4)];
        std::vector<std::string> texts;
        for (std::size_t k = 1 + below(6); k > 0; --k) {
            const std::size_t length = std::min(data.size(), 1 + below(12));
            texts.push_back(data.substr(below(data.size() - length + 1), length));
        }
        const std::vector<SearchPattern> patterns = Texts(texts);
        const auto size = static_cast<std::int64_t>(data.size());
        const ByteReader read = [&data](std::int64_t offset, void* buffer, std::size_t count) {
            std::memcpy(buffer, data.data() + offset, count);
            return count;
        };
        const ScanSettings way{.ReadBytes = 1 + below(200),
                               .SplitFrom = below(2) == 0 ? 2 : std::int64_t{1} << 40,
                               .Threads = 2 + static_cast<int>(below(3)),
                               .PieceBytes = static_cast<std::int64_t>(1 + below(700))};
        const std::int64_t from = static_cast<std::int64_t>(below(data.size() + 2)) - 1;
        for (const SearchDirection direction :
             {SearchDirection::Forward, SearchDirection::Backward}) {
            ASSERT_EQ(Told(SearchAnyInSourceWith(read, size, patterns, direction, from, {}, way)),
                      Told(PerPattern(read, size, patterns, direction, from)))
                << "round " << round << ", from " << from;
        }
    }
}

}  // namespace
}  // namespace sorvel
