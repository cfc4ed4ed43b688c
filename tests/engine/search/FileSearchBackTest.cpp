// The backward scan: the last occurrence that begins before an offset, with every kernel,
// in one thread and split, through a real file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ScanWays.h"
#include "SearchReference.h"
#include "TempFolder.h"
#include "search/FileSearch.h"
#include "search/FileSearchScan.h"

namespace sorvel {
namespace {

using test::With;

// Checks the backward search against small tables of contents, patterns and upper offsets whose
// answers are written by hand, with -1 for no match. The first test writes each content to a real
// file and searches it through SearchInFile, then through SearchFile and SearchInSourceWith with
// each settings entry of EveryScanWay. The second gives SearchInSourceWith a reader over a string
// that is shorter than the size it is told. Both build their patterns with these shared case
// tables.
const CaseTables Tables1251 = Cp1251CaseTables();

TEST(FileSearchBackTest, CasesOfTheBackwardSearch) {
    const std::string dots(100, '.');
    // Signed, because the table does offset arithmetic with it: "key" at read - 2 has two bytes
    // below the multiple of SearchReadBytes and its last byte on it, so neither side holds the
    // whole match.
    const auto read = static_cast<std::int64_t>(SearchReadBytes);
    struct Case {
        const char* What;
        std::string Content;
        std::string Pattern;
        // Exclusive, and it bounds only where a match begins, not where it ends. In "aaaa" the
        // pattern "aa" begins at 0, 1 and 2; with 2 here the answer is 1, although that match also
        // covers byte 2.
        std::int64_t Before;
        std::int64_t Expected;
    };
    const Case cases[] = {
        {"just before the start", With(dots, 39, "abc"), "abc", 40, 39},
        {"beginning at the start is not before it", With(dots, 40, "abc"), "abc", 40, -1},
        {"at offset 0", With(dots, 0, "abc"), "abc", 50, 0},
        {"the later of two", With(With(dots, 10, "abc"), 30, "abc"), "abc", 50, 30},
        {"overlapping ones", "aaaa", "aa", 2, 1},
        {"running past the start", With(dots, 48, "abcdef"), "abcdef", 50, 48},
        {"across a read boundary", With(std::string(3 * read, '.'), read - 2, "key"), "key",
         3 * read, read - 2},
        {"from past the end", With(dots, 97, "xyz"), "xyz", 1000, 97},
        {"from 0", With(dots, 0, "abc"), "abc", 0, -1},
        {"none", dots, "abc", 100, -1},
        {"longer than the file", "ab", "abc", 3, -1},
        {"Cyrillic in the other case", With(dots, 20, "\xCF\xF0\xC8"), "\xEF\xD0\xE8", 100, 20},
    };
    test::TempFolder folder;
    for (const Case& c : cases) {
        const std::string path = folder.Write("file", c.Content);
        const SearchPattern pattern = SearchPattern::Text(c.Pattern, Tables1251);
        // Tests the table row itself before the engine: a wrong expected value stops the test here
        // and is not mistaken for a fault in the scan.
        ASSERT_EQ(LastMatchByDefinition(c.Content, pattern, c.Before), c.Expected) << c.What;
        EXPECT_EQ(SearchInFile(path, pattern, SearchDirection::Backward, c.Before, {}).Offset,
                  c.Expected)
            << c.What;
        for (const ScanSettings& settings : test::EveryScanWay()) {
            // SearchFile supplies the reader and the size of the real file, while the lambda picks
            // the settings, which the plain SearchInFile call above leaves to the engine.
            const SearchHit hit =
                SearchFile(path, [&](const ByteReader& source, std::int64_t size) {
                    return SearchInSourceWith(source, size, pattern, SearchDirection::Backward,
                                              c.Before, {}, settings);
                });
            EXPECT_EQ(hit.Offset, c.Expected)
                << c.What << " (" << test::ScanWayName(settings) << ")";
        }
    }
}

// A file that shrank after its size was taken: reads at and past its new end get nothing,
// and the scan goes on below that end, however far above it the scan began.
TEST(FileSearchBackTest, GoesOnBelowTheEndOfAShrunkSource) {
    const std::string dots(20000, '.');
    struct Case {
        const char* What;
        std::string Content;  // what the source holds now
        std::int64_t Size;    // what it held when the scan began
        std::int64_t Expected;
    };
    const Case cases[] = {
        {"a hit just below the new end", With(dots, 19990, "abc"), 200000, 19990},
        {"a hit at the start, far below", With(dots, 0, "abc"), 150001, 0},
        {"the later of two", With(With(dots, 5, "abc"), 9000, "abc"), 40960, 9000},
        {"the new end at a read boundary", With(std::string(8192, '.'), 8189, "abc"), 100000, 8189},
        {"no hit left", dots, 200000, -1},
        {"nothing left at all", "", 200000, -1},
    };
    const SearchPattern pattern = SearchPattern::Text("abc", Tables1251);
    for (const Case& c : cases) {
        const ByteReader read = [&c](std::int64_t offset, void* buffer, std::size_t count) {
            const auto size = static_cast<std::int64_t>(c.Content.size());
            // Has to come before the subtraction below: for an offset past the end, size - offset
            // is negative and would turn into a huge count. With 20000 bytes held and a size of
            // 200000, offsets from 20000 up all end here.
            if (offset >= size) return std::size_t{0};
            // A read that straddles the end is cut short: at offset 19990 of 20000 bytes, a
            // request for 4096 gets 10.
            const std::size_t got = std::min(count, static_cast<std::size_t>(size - offset));
            c.Content.copy(static_cast<char*>(buffer), got, static_cast<std::size_t>(offset));
            return got;
        };
        std::vector<ScanSettings> ways = test::EveryScanWay();
        ways.push_back({.SplitFrom = 2, .Threads = 4});  // pieces as large as the scan makes them
        for (const ScanSettings& settings : ways) {
            // The stale size goes in twice, as the source's size and as the offset to search back
            // from, so the scan begins above the bytes that are left.
            EXPECT_EQ(SearchInSourceWith(read, c.Size, pattern, SearchDirection::Backward, c.Size,
                                         {}, settings)
                          .Offset,
                      c.Expected)
                << c.What << " (" << test::ScanWayName(settings) << ")";
        }
    }
}

}  // namespace
}  // namespace sorvel
