// Offsets where 32-bit arithmetic or an 8-digit address would break: the rows around
// 2^31 and 2^32, the last byte of a sparse file, and the end of a 4 TiB file reached by
// every way there is.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "TempFolder.h"
#include "ViewerTestRig.h"

namespace sorvel {
namespace {

using test::ViewerRig;

// 64-bit, so that products such as 4 * GiB do not overflow a 32-bit int.
constexpr std::int64_t GiB = std::int64_t{1} << 30;
// Half a hex row of zero bytes; a row prints two such halves with a bar between them.
const std::string Zeros8 = "00 00 00 00 00 00 00 00";

class BadInputSize : public ::testing::Test {
protected:
    test::TempFolder Folder;
};

TEST_F(BadInputSize, MarkersAtTheBoundariesShowOnTheirRows) {
    const std::int64_t size = 4 * GiB + 4096;
    // A is at 7FFFFFFF, the largest signed 32-bit offset and the last column of its row; B at
    // 80000000 and C at 100000000 open theirs. C's address is the first of the three with nine
    // digits.
    const std::string path = Folder.WriteSparse(
        "5g", size, {{2 * GiB - 1, "A"}, {2 * GiB, "B"}, {4 * GiB, "C"}, {size - 1, "Z"}});
    struct Case {
        std::int64_t Marker;
        char Byte;
        std::string FirstLine;
    };
    const Case cases[] = {
        {2 * GiB - 1, 'A',
         "7FFFFFF0: " + Zeros8 + "|00 00 00 00 00 00 00 41 | " + std::string(15, '\x10') + "A"},
        {2 * GiB, 'B',
         "80000000: 42 00 00 00 00 00 00 00|" + Zeros8 + " | B" + std::string(15, '\x10')},
        {4 * GiB, 'C',
         "100000000: 43 00 00 00 00 00 00 00|" + Zeros8 + " | C" + std::string(15, '\x10')},
    };
    ViewerRig rig;
    rig.Open(path);
    for (const Case& c : cases) {
        // Position p puts row p - 1 at the top. For B, 2^31 / 16 = 134217728, so position
        // 134217729 gives page offset 2^31.
        rig.Bar.SetPosition(c.Marker / 16 + 1);
        EXPECT_EQ(rig.View.State().PageOffset, c.Marker / 16 * 16);
        EXPECT_EQ(rig.Memo.LineText(0), c.FirstLine);
        rig.View.Button5Click();  // the text page from the same row
        // The text page holds one character per byte here, so the marker's column is its index: 15
        // for A, 0 for B and C.
        EXPECT_EQ(rig.Memo.Text()[static_cast<std::size_t>(c.Marker % 16)], c.Byte) << c.Marker;
        // Back to the hex page, which the next case's first line is compared with.
        rig.View.Button5Click();
    }
    rig.View.Memo1KeyDown(NavKey::End);
    EXPECT_EQ(rig.LastLine(), "100000FF0: " + Zeros8 + "|00 00 00 00 00 00 00 5A | " +
                                  std::string(15, '\x10') + "Z");
}

TEST_F(BadInputSize, LastPageOf4TiBIsReachedByEveryWayToTheEnd) {
    const std::int64_t size = 4096 * GiB;
    const std::string path = Folder.WriteSparse("4t", size, {{size - 3, "END"}});
    const std::string lastLine =
        "3FFFFFFFFF0: " + Zeros8 + "|00 00 00 00 00 45 4E 44 | " + std::string(13, '\x10') + "END";
    // The file has 2^38 rows. At this position the page starts at row 2^38 - 22, which is offset
    // size - 352, and its 22 rows end with the file's last byte.
    const std::int64_t barEnd = size / 16 - 21;
    ViewerRig rig;
    rig.Open(path);
    EXPECT_EQ(rig.Surface.Caption, test::ExpectedCaption(path, size));
    ASSERT_EQ(rig.Bar.Max(), barEnd);

    struct Way {
        const char* Name;
        std::function<void()> Go;
    };
    const Way ways[] = {
        {"End", [&] { rig.View.Memo1KeyDown(NavKey::End); }},
        {"bar's end", [&] { rig.Bar.SetPosition(barEnd); }},
        {"past the bar's end",
         [&] { rig.Bar.SetPosition(std::numeric_limits<std::int64_t>::max()); }},
        {"Page Down near the end",
         [&] {
             // Three positions are left, fewer than a page has rows, so Page Down must stop at the
             // end instead of passing it.
             rig.Bar.SetPosition(barEnd - 3);
             rig.View.Memo1KeyDown(NavKey::PageDown);
         }},
        {"wheel from one row before",
         [&] {
             rig.Bar.SetPosition(barEnd - 1);
             rig.View.WheelStep(false);
         }},
    };
    for (const Way& way : ways) {
        // Without going back to the start, a way that did nothing would pass on the position the
        // way before it had reached.
        rig.View.Memo1KeyDown(NavKey::Home);
        way.Go();
        EXPECT_EQ(rig.Bar.Position(), barEnd) << way.Name;
        EXPECT_EQ(rig.View.State().PageOffset, size - 352) << way.Name;
        EXPECT_EQ(rig.Memo.LineCount(), 22) << way.Name;
        EXPECT_EQ(rig.LastLine(), lastLine) << way.Name;
    }
    // Counting writes catches a page rendered again with the same text, which comparing the text
    // would miss.
    const int writes = rig.Memo.WriteCount();
    rig.View.Memo1KeyDown(NavKey::Down);
    rig.View.WheelStep(false);
    EXPECT_EQ(rig.Memo.WriteCount(), writes) << "a step outward from the end renders nothing";

    rig.View.Button5Click();
    // The same 22 rows of 16 bytes, now one character per byte.
    EXPECT_EQ(rig.Memo.Text().size(), 352u);
    EXPECT_TRUE(rig.Memo.Text().ends_with("END"));
}

}  // namespace
}  // namespace sorvel
