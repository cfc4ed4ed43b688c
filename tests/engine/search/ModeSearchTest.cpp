// The in-file search of a typed text in a code page mode: the bytes the text has in the
// mode's encoding, with every kernel, in one thread and split, through a real file.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ScanWays.h"
#include "TempFolder.h"
#include "search/FileSearchScan.h"
#include "search/ModeSearchPattern.h"

namespace sorvel {
namespace {

using test::With;

// In UTF-8, Р is D0 A0 and р D1 80: the byte pairs of "р" also take Ѐ (D0 80) and Ѡ (D1 A0).
constexpr std::string_view FalseEr1 = "\xD0\x80";
// This pair joins the first byte of р to the second byte of Р. A scan that accepts either case's
// byte at each position takes it, so a candidate has to be checked as a whole character.
constexpr std::string_view FalseEr2 = "\xD1\xA0";
constexpr std::string_view SmallEr = "\xD1\x80";

// The nearest occurrence of any of a typed text's patterns, as the search command takes it.
std::int64_t Nearest(const std::vector<SearchPattern>& patterns, SearchDirection direction,
                     const std::function<SearchHit(const SearchPattern&)>& search) {
    std::int64_t best = -1;
    for (const SearchPattern& pattern : patterns) {
        const std::int64_t at = search(pattern).Offset;
        // A miss has to be skipped before the comparison, or its -1 would count as the nearest
        // offset forwards.
        if (at < 0) continue;
        if (best < 0 || (direction == SearchDirection::Forward ? at < best : at > best)) best = at;
    }
    return best;
}

// A typed text's patterns found where expected, each one's scan and one scan of them all,
// every way.
void ExpectFoundEveryWay(const std::string& path, CodePageMode mode, std::u32string_view typed,
                         SearchDirection direction, std::int64_t from, std::int64_t expected) {
    // A character that the mode lacks may leave no pattern at all; Nearest then gives -1, and the
    // single pass over the same list has to agree.
    const std::vector<SearchPattern> patterns = TypedPatternsInMode(mode, typed);
    EXPECT_LE(patterns.size(), MaxTypedPatterns);
    EXPECT_EQ(Nearest(patterns, direction,
                      [&](const SearchPattern& pattern) {
                          return SearchInFile(path, pattern, direction, from, {});
                      }),
              expected);
    // Each way is tried twice: pattern by pattern with the nearest offset picked afterwards, then
    // with the whole list in one pass. The two can differ when forms have different lengths,
    // because the pass must weigh hits of several patterns against each other. Only the offset is
    // compared, not which pattern gave it.
    for (const ScanSettings& settings : test::EveryScanWay()) {
        const auto search = [&](const SearchPattern& pattern) {
            return SearchFile(path, [&](const ByteReader& source, std::int64_t size) {
                return SearchInSourceWith(source, size, pattern, direction, from, {}, settings);
            });
        };
        EXPECT_EQ(Nearest(patterns, direction, search), expected) << test::ScanWayName(settings);
        const SearchHit onePass =
            SearchFile(path, [&](const ByteReader& source, std::int64_t size) {
                return SearchAnyInSourceWith(source, size, patterns, direction, from, {}, settings);
            });
        EXPECT_EQ(onePass.Offset, expected) << test::ScanWayName(settings) << ", one pass";
    }
}

// Any typed text in the mode's encoding: in UTF-8 every form of its simple case folding,
// whatever their lengths; in KOI8-R its own bytes, box drawing included.
TEST(ModeSearchTest, TextsAreFoundInTheModesEncoding) {
    const std::string dots(100, '.');
    // The boundary cases use multiples of 4096: a two-byte letter at 4095 has one byte on each
    // side of 4096, and one at 8191 does the same at 8192. The backward searches start from 12288,
    // the length of this text.
    const std::string reads(3 * std::size_t{4096}, '.');
    // Three bytes, where k and K take one, so no single pattern of fixed length can cover all the
    // forms of this letter.
    const std::string kelvin = "\xE2\x84\xAA";
    struct Case {
        const char* What;
        CodePageMode Mode;
        std::string Content;
        std::u32string Text;
        SearchDirection Direction;
        // Forwards this is the first offset an occurrence may have; backwards the search runs down
        // from it, so 100 or 12288 means from the end.
        std::int64_t From;
        std::int64_t Expected;
    };
    constexpr auto Forward = SearchDirection::Forward;
    constexpr auto Backward = SearchDirection::Backward;
    // In the overlapping case the bytes at 0 read as Ѐр and are rejected, but the true рр begins
    // at 2, inside them, so the scan must go on from within a rejected candidate. In the sigma
    // case the first word is seven two-byte letters from 10, then a space, which puts the second
    // at 10 + 14 + 1 = 25; starting from 12 rules out the first. Content of "?" catches an encoder
    // that puts a question mark in place of a character the mode lacks.
    const Case cases[] = {
        {"UTF-8 in the other case", CodePageMode::Utf8, With(dots, 10, "Журнала"), U"жУРНАЛА",
         Forward, 0, 10},
        {"UTF-8 backwards", CodePageMode::Utf8, With(dots, 10, "журнала"), U"ЖУРНАЛА", Backward,
         100, 10},
        {"UTF-8 Latin letters", CodePageMode::Utf8, With(dots, 3, "Log"), U"LOG", Forward, 0, 3},
        {"UTF-8 Ёё", CodePageMode::Utf8, With(dots, 3, "ёЁ"), U"Ёё", Forward, 0, 3},
        {"WIN does not read UTF-8", CodePageMode::Win, With(dots, 10, "журнала"), U"журнала",
         Forward, 0, -1},
        {"DOS searches 1251 bytes", CodePageMode::Dos, With(dots, 10, "\xE6\xF3\xF0"), U"ЖУР",
         Forward, 0, 10},
        {"pairs that are no form are passed over", CodePageMode::Utf8,
         With(With(With(dots, 5, FalseEr1), 9, FalseEr2), 20, SmallEr), U"Р", Forward, 0, 20},
        {"and backwards", CodePageMode::Utf8,
         With(With(With(dots, 5, SmallEr), 30, FalseEr1), 40, FalseEr2), U"р", Backward, 100, 5},
        {"only false ones", CodePageMode::Utf8, With(With(dots, 5, FalseEr1), 40, FalseEr2), U"р",
         Backward, 100, -1},
        {"a false one overlapping a true one", CodePageMode::Utf8,
         With(dots, 0, "\xD0\x80\xD1\x80\xD1\x80"), U"рр", Forward, 0, 2},
        {"a false one across a read boundary", CodePageMode::Utf8,
         With(With(reads, 4095, FalseEr1), 8190, SmallEr), U"р", Forward, 0, 8190},
        {"and backwards across it", CodePageMode::Utf8,
         With(With(reads, 4095, SmallEr), 8191, FalseEr2), U"р", Backward, 12288, 4095},
        {"KOI8-R in the other case", CodePageMode::Koi8r,
         With(dots, 10, "\xF6\xD5\xD2\xCE\xC1\xCC\xC1"), U"жУРНАЛА", Forward, 0, 10},
        {"KOI8-R Ёё", CodePageMode::Koi8r, With(dots, 50, "\xB3\xA3"), U"ёЁ", Backward, 100, 50},
        {"KOI8-R lacks і", CodePageMode::Koi8r, With(dots, 10, "?"), U"і", Forward, 0, -1},
        {"k finds the Kelvin sign", CodePageMode::Utf8, With(dots, 10, kelvin), U"k", Forward, 0,
         10},
        {"the Kelvin sign finds K", CodePageMode::Utf8, With(dots, 3, "K"), U"\u212A", Forward, 0,
         3},
        {"forms of three lengths at once", CodePageMode::Utf8,
         With(With(dots, 5, "kiSs"), 20, kelvin + "I\xC5\xBFS"), U"KISS", Backward, 100, 20},
        {"and the nearer one forwards", CodePageMode::Utf8,
         With(With(dots, 5, "kiSs"), 20, kelvin + "I\xC5\xBFS"), U"KISS", Forward, 0, 5},
        {"final sigma, sigma and capital sigma", CodePageMode::Utf8,
         With(dots, 10, "ΣΊΣΥΦΟΣ σίσυφος"), U"σίσυφοσ", Forward, 12, 25},
        {"Greek in the other case", CodePageMode::Utf8, With(dots, 40, "Ελληνικά"), U"ΕΛΛΗΝΙΚΆ",
         Backward, 100, 40},
        {"Chinese", CodePageMode::Utf8, With(dots, 7, "中文"), U"中文", Forward, 0, 7},
        {"İ stays itself", CodePageMode::Utf8, With(dots, 7, "iI"), U"İ", Forward, 0, -1},
        {"a Kelvin sign across a read boundary", CodePageMode::Utf8, With(reads, 4095, kelvin),
         U"k", Forward, 0, 4095},
        {"KOI8-R box drawing", CodePageMode::Koi8r, With(dots, 9, "\x80\x81"), U"─│", Forward, 0,
         9},
        {"KOI8-R lacks the euro", CodePageMode::Koi8r, With(dots, 9, "?"), U"€", Forward, 0, -1},
        {"WIN lacks Greek", CodePageMode::Win, With(dots, 9, "?"), U"α", Forward, 0, -1},
    };
    test::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case writes its content under the same name just before its searches, so the cases
        // do not depend on each other.
        ExpectFoundEveryWay(folder.Write("file", c.Content), c.Mode, c.Text, c.Direction, c.From,
                            c.Expected);
    }
    // One pattern can hold both cases of a letter when they are equally long, so the count follows
    // the distinct lengths here: one byte for k and K, three for the Kelvin sign. Chinese
    // characters have no case and need a single pattern.
    EXPECT_EQ(TypedPatternsInMode(CodePageMode::Utf8, U"k").size(), 2u);  // k K, and K-sign
    EXPECT_EQ(TypedPatternsInMode(CodePageMode::Utf8, U"中文").size(), 1u);
}

}  // namespace
}  // namespace sorvel
