// The scan split into pieces across threads against the same scan in one thread, both ways,
// with occurrences placed on and around the pieces' edges.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "SearchReference.h"
#include "search/FileSearch.h"
#include "search/FileSearchScan.h"

namespace sorvel {
namespace {

// Looks for one word in data of sixteen full pieces and a short one, and demands the offset that
// the definition of a match gives, in one thread and in several. A Placement says where the word
// is written and where the search starts, and Content turns it into the bytes that a memory reader
// serves. The test runs each placement in both directions and with two read sizes, first unsplit
// and then split.
const CaseTables Tables1251 = Cp1251CaseTables();
constexpr std::int64_t Piece = 4096;
constexpr std::int64_t Size = 16 * Piece + 100;  // the last piece is short
const std::string Needle = "needle";
// Must equal the length of Needle and of the text Content writes; otherwise each replacement would
// change the data's length, while the searches are still told Size.
constexpr auto N = static_cast<std::int64_t>(6);

struct Placement {
    const char* What;
    std::vector<std::int64_t> At;  // where the needle is written
    std::int64_t Start = 0;
};

std::string Content(const Placement& placement) {
    std::string data(Size, '.');
    // Written in mixed case, so that only a search that folds case finds it.
    for (const std::int64_t at : placement.At) data.replace(at, N, "NeEdLe");
    return data;
}

std::vector<std::int64_t> InEveryPiece() {
    std::vector<std::int64_t> at;
    for (std::int64_t piece = 0; piece < 16; ++piece) at.push_back(piece * Piece + 10);
    return at;
}

// With N = 6 and an edge at 3 * 4096 = 12288, the needle at 12282 ends on byte 12287, and at 12283
// its last byte is the first of the next piece. In the row starting at 20483, forwards finds 22480
// and backwards 20481, which begins before the start but runs past it.
const Placement Placements[] = {
    {"none", {}},
    {"ending at an edge", {3 * Piece - N}},
    {"one byte over an edge", {3 * Piece - N + 1}},
    {"across an edge", {3 * Piece - 3}},
    {"starting at an edge", {3 * Piece}},
    {"in the last piece only", {Size - N}},
    {"in two pieces", {9 * Piece + 1, 2 * Piece + 7}},
    {"in the first piece only", {3}},
    {"in every piece", InEveryPiece()},
    {"before the start in its piece, and after it",
     {5 * Piece + 1, 5 * Piece + 2000},
     5 * Piece + 3},
    {"across the edge after the start", {6 * Piece - 2}, 6 * Piece - 2},
};

// Forwards from the placement's start; backwards from it, or from the end when it is 0.
TEST(FileSearchSplitTest, BothDirectionsAsInOneThread) {
    const SearchPattern pattern = SearchPattern::Text(Needle, Tables1251);
    for (const Placement& placement : Placements) {
        const std::string data = Content(placement);
        const ByteReader read = MemoryReader(data);
        for (const SearchDirection direction :
             {SearchDirection::Forward, SearchDirection::Backward}) {
            const bool back = direction == SearchDirection::Backward;
            // Nothing begins before 0, so a backward search from there could only give -1; it
            // takes the end instead.
            const std::int64_t from = back && placement.Start == 0 ? Size : placement.Start;
            const std::int64_t expected = back ? LastMatchByDefinition(data, pattern, from)
                                               : FirstMatchByDefinition(data, pattern, from);
            const auto search = [&](const ScanSettings& settings) {
                return SearchInSourceWith(read, Size, pattern, direction, from, {}, settings)
                    .Offset;
            };
            // 4096 is the piece size itself, while 1000 does not divide it, so read boundaries
            // also fall inside pieces.
            for (const std::size_t readBytes : {std::size_t{1000}, std::size_t{4096}}) {
                // The unsplit scan goes first and ends the test if wrong, so a failure below
                // points at the splitting.
                ASSERT_EQ(search({.ReadBytes = readBytes, .Threads = 1}), expected)
                    << placement.What << (back ? ", backwards" : "");
                for (const int threads : {2, 3, 8}) {
                    // PieceBytes has to be Piece, since the placements compute their edges from
                    // it.
                    EXPECT_EQ(search({.ReadBytes = readBytes,
                                      .SplitFrom = 2,
                                      .Threads = threads,
                                      .PieceBytes = Piece}),
                              expected)
                        << placement.What << (back ? ", backwards, " : ", ") << threads
                        << " threads, reads of " << readBytes;
                }
            }
        }
    }
}

}  // namespace
}  // namespace sorvel
