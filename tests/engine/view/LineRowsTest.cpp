// The line view's rows against a reference split of the file into lines: line ends, long
// lines cut into rows, rows the same read forwards, backwards and from any byte, reads
// bounded near the byte asked for.
#include "view/LineRows.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "text/CodePages.h"
#include "text/PaneGlyphs.h"
#include "text/ViewText.h"

namespace sorvel {
namespace {

std::vector<LineRow> AllRows(LineRows& rows) {
    std::vector<LineRow> all{rows.RowAt(0)};
    for (LineRow row = all.front(); rows.Forward(row);) all.push_back(row);
    return all;
}

// The lines as the rows show them: each line's rows' texts joined.
std::vector<std::string> RowLines(LineRows& rows) {
    std::vector<std::string> lines;
    for (const LineRow& row : AllRows(rows)) {
        if (row.LineStart) lines.emplace_back();
        lines.back() += rows.Bytes(row);
    }
    return lines;
}

// The reference: split at LF, a CR just before it dropped; no final LF still makes a line.
std::vector<std::string> ReferenceLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t lf; (lf = bytes.find('\n', start)) != std::string::npos; start = lf + 1) {
        std::string line = bytes.substr(start, lf - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    if (start < bytes.size() || bytes.empty()) lines.push_back(bytes.substr(start));
    return lines;
}

struct LineCase {
    const char* Name;
    std::string Bytes;
    std::vector<std::string> Lines;
};

TEST(LineRows, LineEndsAsTheFileHasThem) {
    const std::string longLine(5000, 'x');
    const LineCase cases[] = {
        {"LF", "a\nbc\n", {"a", "bc"}},
        {"CR LF", "a\r\nbc\r\n", {"a", "bc"}},
        {"lone CR is a character", "a\rb\n\r", {"a\rb", "\r"}},
        {"CR before CR LF", "a\r\r\n", {"a\r"}},
        {"empty lines", "\n\n\nz", {"", "", "", "z"}},
        {"no final LF", "one\ntwo", {"one", "two"}},
        {"empty file", "", {""}},
        {"a line longer than a row", "s\n" + longLine + "\r\nt", {"s", longLine, "t"}},
    };
    test::TempFolder folder;
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.Name);
        LineRows rows(folder.Write("f", c.Bytes), static_cast<std::int64_t>(c.Bytes.size()),
                      CodePageMode::Win);
        EXPECT_EQ(RowLines(rows), c.Lines);
    }
}

// Lines of the lengths around the cut step and the row limit, LF and CR LF, a file that ends
// in a 300 KB line with no LF: everything a row finder can get wrong at a boundary.
std::string MixedLines(std::uint32_t seed, bool utf8) {
    std::mt19937 random(seed);
    const int lengths[] = {0, 1, 80, 2046, 2047, 2048, 2049, 4095, 4096, 4097, 9000, 70000};
    std::string bytes;
    const std::string cyrillic = "\xD0\xB6";  // two bytes of one character
    while (bytes.size() < 400000) {
        const int length = lengths[random() % std::size(lengths)];
        for (int i = 0; i < length; ++i)
            bytes += utf8 && random() % 3 == 0
                         ? cyrillic
                         : std::string(1, static_cast<char>('a' + random() % 26));
        bytes += random() % 2 ? "\r\n" : "\n";
    }
    bytes += std::string(300000, 'q');
    return bytes;
}

TEST(LineRows, RowsMatchTheReferenceReadAnyWay) {
    test::TempFolder folder;
    for (const bool utf8 : {false, true}) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "WIN");
        const std::string bytes = MixedLines(7, utf8);
        const auto size = static_cast<std::int64_t>(bytes.size());
        LineRows rows(folder.Write("f", bytes), size,
                      utf8 ? CodePageMode::Utf8 : CodePageMode::Win);
        EXPECT_EQ(RowLines(rows), ReferenceLines(bytes));

        const std::vector<LineRow> all = AllRows(rows);
        std::string joined;
        for (const LineRow& row : all) {
            joined += rows.Bytes(row, true);
            ASSERT_LE(row.End - row.Start, LineRowBytes + (utf8 ? 3 : 0)) << row.Start;
            ASSERT_LE(row.Next - row.End, 2);
            // A line no longer than the cut step is never cut.
            if (row.LineStart && !row.LineEnd) {
                ASSERT_GE(row.Next - row.Start, LineCutStep);
            }
            if (utf8) {
                ASSERT_NE(static_cast<unsigned char>(bytes[row.Start]) & 0xC0, 0x80);
            }
        }
        EXPECT_EQ(joined, bytes);

        // Backwards from the last row: the same rows.
        std::vector<LineRow> back{all.back()};
        for (LineRow row = all.back(); rows.Back(row);) back.push_back(row);
        ASSERT_EQ(back.size(), all.size());
        EXPECT_TRUE(std::equal(all.begin(), all.end(), back.rbegin()));

        // From any byte: the row that holds it.
        std::mt19937 random(3);
        for (int i = 0; i < 3000; ++i) {
            const std::int64_t at = static_cast<std::int64_t>(random()) % size;
            const auto holder =
                std::upper_bound(all.begin(), all.end(), at,
                                 [](std::int64_t b, const LineRow& r) { return b < r.Start; }) -
                1;
            ASSERT_EQ(rows.RowAt(at), *holder) << at;
        }
    }
}

TEST(LineRows, AHugeLineIsReadOnlyNearTheByteAskedFor) {
    test::TempFolder folder;
    constexpr std::int64_t size = std::int64_t{1} << 30;  // sparse: no LF anywhere
    LineRows rows(folder.WriteSparse("huge", size, {}), size, CodePageMode::Utf8);
    LineRow row = rows.RowAt(size / 2 + 5);
    EXPECT_LE(row.Start, size / 2 + 5);
    EXPECT_GT(row.Next, size / 2 + 5);
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(rows.Forward(row));
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(rows.Back(row));
    EXPECT_EQ(rows.LineStartNear(size / 2, std::int64_t{64} * 1024), rows.RowAt(size / 2).Start);
    // 30 rows of at most 4 KiB moved over and 64 KiB looked back, in reads of 64 KiB.
    EXPECT_LE(rows.BytesRead(), 6 * 64 * 1024);
}

TEST(LineRows, AFileThatShrankEndsWhereItsBytesEnd) {
    test::TempFolder folder;
    const std::string path = folder.Write("f", std::string(100000, 'a') + "\nend\n");
    LineRows rows(path, 100005, CodePageMode::Win);
    ASSERT_EQ(::truncate(path.c_str(), 50000), 0);
    const LineRow last = rows.RowAt(100004);
    EXPECT_EQ(rows.Size(), 50000);
    EXPECT_EQ(last.Next, 50000);
    EXPECT_TRUE(last.LineEnd);
}

TEST(LineRows, LineStartNearFindsTheLineOrStopsAtItsLimit) {
    test::TempFolder folder;
    const std::string bytes = "ab\n" + std::string(10000, 'c');
    LineRows rows(folder.Write("f", bytes), static_cast<std::int64_t>(bytes.size()),
                  CodePageMode::Win);
    EXPECT_EQ(rows.LineStartNear(9000, std::int64_t{64} * 1024), 3);
    EXPECT_EQ(rows.LineStartNear(3, std::int64_t{64} * 1024), 3);
    EXPECT_EQ(rows.LineStartNear(2, std::int64_t{64} * 1024), 0);
    // Too far back: the row holding the byte.
    EXPECT_EQ(rows.LineStartNear(9000, 100), rows.RowAt(9000).Start);
}

// Copying: the bytes of a range in the mode, to UTF-8, as the pane shows them, whatever the
// reads' size, so a character or a CR LF split by two reads comes out whole.
TEST(LineRows, CopyTextDecodesTheRangeWhateverTheReads) {
    const std::string cr = Utf8Of(std::u32string(1, PaneGlyphOf(U'\r')));
    // A NUL and (in the 8-bit modes) a TAB show as the filler.
    const std::string filler =
        Utf8Of(std::u32string(1, PaneGlyphOf(static_cast<unsigned char>(FillerChar))));
    const struct {
        const char* Name;
        CodePageMode Mode;
        std::string Bytes;
        std::int64_t From, To;  // -1: the file's end
        std::string Copied;
    } cases[] = {
        {"UTF-8: 2, 3 and 4 bytes, CR LF, a lone CR, a TAB", CodePageMode::Utf8,
         "a\xD0\x96"
         "b\xE2\x82\xAC\r\n\xF0\x9F\x98\x80\rc\td\n",
         0, -1,
         "a\xD0\x96"
         "b\xE2\x82\xAC\n\xF0\x9F\x98\x80" +
             cr + "c\td\n"},
        {"UTF-8: the byte-order mark at the file's start only", CodePageMode::Utf8,
         "\xEF\xBB\xBFx\n\xEF\xBB\xBFy", 0, -1, "x\n\xEF\xBB\xBFy"},
        {"UTF-8: a malformed byte is a character of its own", CodePageMode::Utf8,
         "a\xD0"
         "b\xC3",
         0, -1,
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD"},
        {"WIN: 1251, a TAB and a NUL as the pane's filler", CodePageMode::Win,
         std::string("\xC6\xE0\t\x00\r\n", 6), 0, -1, "\xD0\x96\xD0\xB0" + filler + filler + "\n"},
        {"KOI8-R", CodePageMode::Koi8r, "\xE6\xC1", 0, -1, "\xD0\xA4\xD0\xB0"},
        {"DOS", CodePageMode::Dos, "\x86\xA0", 0, -1, "\xD0\x96\xD0\xB0"},
        {"UCODE reads as WIN does", CodePageMode::Ucode, "\xC6\n", 0, -1, "\xD0\x96\n"},
        {"a range inside, its ends clamped", CodePageMode::Win, "abc\r\ndef", 2, 100, "c\ndef"},
        {"a range ending at a CR LF's CR", CodePageMode::Win, "ab\r\ncd", 0, 3, "ab" + cr},
        {"an empty range", CodePageMode::Win, "abc", 2, 2, ""},
    };
    test::TempFolder folder;
    for (const auto& c : cases) {
        const std::string path = folder.Write("f", c.Bytes);
        for (const std::int64_t readBytes : {1, 2, 3, 5, 1 << 20}) {
            SCOPED_TRACE(std::string(c.Name) + ", reads of " + std::to_string(readBytes));
            LineRows rows(path, static_cast<std::int64_t>(c.Bytes.size()), c.Mode);
            const std::int64_t to = c.To < 0 ? rows.Size() : c.To;
            EXPECT_EQ(rows.CopyText(c.From, to, readBytes), c.Copied);
        }
    }
}

// The default reads: a character across the first read's end, and a range far longer than
// a read, read once.
TEST(LineRows, CopyTextReadsALongRangeOnce) {
    test::TempFolder folder;
    const std::int64_t read = std::int64_t{1} << 20;
    const std::string bytes = std::string(static_cast<std::size_t>(read - 1), 'a') +
                              "\xE2\x82\xAC" + std::string(3 * read, 'b');
    LineRows rows(folder.Write("f", bytes), static_cast<std::int64_t>(bytes.size()),
                  CodePageMode::Utf8);
    const std::string copied = rows.CopyText(0, rows.Size());
    EXPECT_EQ(copied, bytes);
    EXPECT_EQ(rows.BytesRead(), rows.Size());
}

}  // namespace
}  // namespace sorvel
