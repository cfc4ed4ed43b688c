// The in-file search of a typed text in a code page mode: the bytes the text has in the
// mode's encoding, with every kernel, in one thread and split, through a real file.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ScanWays.h"
#include "TempFolder.h"
#include "search/FileSearchScan.h"
#include "search/ModeSearchPattern.h"

namespace sorvel {
namespace {

std::string With(std::string bytes, std::size_t at, std::string_view insert) {
    bytes.replace(at, insert.size(), insert);
    return bytes;
}

// In UTF-8, Р is D0 A0 and р D1 80: the byte pairs of "р" also take Ѐ (D0 80) and Ѡ (D1 A0).
constexpr std::string_view FalseEr1 = "\xD0\x80";
constexpr std::string_view FalseEr2 = "\xD1\xA0";
constexpr std::string_view SmallEr = "\xD1\x80";

TEST(ModeSearchTest, TextsAreFoundInTheModesEncoding) {
    const std::string dots(100, '.');
    const std::string reads(3 * std::size_t{4096}, '.');
    struct Case {
        const char* What;
        CodePageMode Mode;
        std::string Content;
        std::u16string Text;
        SearchDirection Direction;
        std::int64_t From;
        std::int64_t Expected;
    };
    constexpr auto Forward = SearchDirection::Forward;
    constexpr auto Backward = SearchDirection::Backward;
    const Case cases[] = {
        {"UTF-8 in the other case", CodePageMode::Utf8, With(dots, 10, "Журнала"), u"жУРНАЛА",
         Forward, 0, 10},
        {"UTF-8 backwards", CodePageMode::Utf8, With(dots, 10, "журнала"), u"ЖУРНАЛА", Backward,
         100, 10},
        {"UTF-8 Latin letters", CodePageMode::Utf8, With(dots, 3, "Log"), u"LOG", Forward, 0, 3},
        {"UTF-8 Ёё", CodePageMode::Utf8, With(dots, 3, "ёЁ"), u"Ёё", Forward, 0, 3},
        {"WIN does not read UTF-8", CodePageMode::Win, With(dots, 10, "журнала"), u"журнала",
         Forward, 0, -1},
        {"DOS searches 1251 bytes", CodePageMode::Dos, With(dots, 10, "\xE6\xF3\xF0"), u"ЖУР",
         Forward, 0, 10},
        {"pairs that are no form are passed over", CodePageMode::Utf8,
         With(With(With(dots, 5, FalseEr1), 9, FalseEr2), 20, SmallEr), u"Р", Forward, 0, 20},
        {"and backwards", CodePageMode::Utf8,
         With(With(With(dots, 5, SmallEr), 30, FalseEr1), 40, FalseEr2), u"р", Backward, 100, 5},
        {"only false ones", CodePageMode::Utf8, With(With(dots, 5, FalseEr1), 40, FalseEr2), u"р",
         Backward, 100, -1},
        {"a false one overlapping a true one", CodePageMode::Utf8,
         With(dots, 0, "\xD0\x80\xD1\x80\xD1\x80"), u"рр", Forward, 0, 2},
        {"a false one across a read boundary", CodePageMode::Utf8,
         With(With(reads, 4095, FalseEr1), 8190, SmallEr), u"р", Forward, 0, 8190},
        {"and backwards across it", CodePageMode::Utf8,
         With(With(reads, 4095, SmallEr), 8191, FalseEr2), u"р", Backward, 12288, 4095},
        {"KOI8-R in the other case", CodePageMode::Koi8r,
         With(dots, 10, "\xF6\xD5\xD2\xCE\xC1\xCC\xC1"), u"жУРНАЛА", Forward, 0, 10},
        {"KOI8-R Ёё", CodePageMode::Koi8r, With(dots, 50, "\xB3\xA3"), u"ёЁ", Backward, 100, 50},
        {"KOI8-R lacks і", CodePageMode::Koi8r, With(dots, 10, "?"), u"і", Forward, 0, -1},
    };
    test::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string path = folder.Write("file", c.Content);
        const std::optional<SearchPattern> pattern = TextPatternInMode(c.Mode, Utf16To1251(c.Text));
        if (!pattern) {
            EXPECT_EQ(c.Expected, -1);
            continue;
        }
        EXPECT_EQ(SearchInFile(path, *pattern, c.Direction, c.From, {}).Offset, c.Expected);
        for (const ScanSettings& settings : test::EveryScanWay()) {
            const SearchHit hit =
                SearchFile(path, [&](const ByteReader& source, std::int64_t size) {
                    return SearchInSourceWith(source, size, *pattern, c.Direction, c.From, {},
                                              settings);
                });
            EXPECT_EQ(hit.Offset, c.Expected) << test::ScanWayName(settings);
        }
    }
}

}  // namespace
}  // namespace sorvel
