// Page rendering: the pages of the geometry examples, pages far into huge sparse files,
// and a file that shrinks between opening and rendering.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "TempFolder.h"
#include "ViewerTestRig.h"

namespace sorvel {
namespace {

using test::AsViewText;
using test::ViewerRig;

constexpr std::int64_t GiB = 1LL << 30;

class ViewerPage : public ::testing::Test {
protected:
    test::TempFolder Folder;
    std::string Large = Folder.Write("large", test::CountingBytes(64000));
};

// Moving from 0 to 1 must leave the text as it was. A full page has 23 rows, so the last one
// starts at 22 * 16 = 352, which is 0x160.
TEST_F(ViewerPage, PositionsZeroAndOneShowTheFirstPage) {
    ViewerRig rig;
    rig.Open(Large);
    const std::string atZero = rig.Memo.Text();
    rig.Bar.SetPosition(1);
    EXPECT_EQ(rig.Memo.Text(), atZero);
    EXPECT_EQ(rig.AddressOf(0), "00000000");
    EXPECT_EQ(rig.AddressOf(22), "00000160");
    EXPECT_EQ(rig.Memo.LineCount(), 23);
}

TEST_F(ViewerPage, LastPageOf64000BytesEndsWithAFullRow) {
    ViewerRig rig;
    rig.Open(Large);
    rig.Bar.SetPosition(3979);
    // (3979 - 1) * 16 = 63648 = 0xF8A0. The 352 bytes from there to the end make 22 full rows, the
    // last at 0xF9F0.
    EXPECT_EQ(rig.View.State().PageOffset, 0xF8A0);
    ASSERT_EQ(rig.Memo.LineCount(), 22);
    EXPECT_EQ(rig.AddressOf(0), "0000F8A0");
    EXPECT_EQ(rig.LastLine(),
              "0000F9F0: F0 F1 F2 F3 F4 F5 F6 F7|F8 F9 FA FB FC FD FE FF | "
              "\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF7\xF8\xF9\xFA\xFB\xFC\xFD\xFE\xFF");
    EXPECT_TRUE(rig.Memo.Text().ends_with("\xFF\r\n")) << "no empty line after the last row";
}

// A text page covers 3 * 23 * 16 = 1104 bytes but starts at the same byte as the hex page of that
// position. On the last page just 352 bytes are left, so the text is cut there and not padded.
TEST_F(ViewerPage, TextPagesHoldThreeHexPagesOfBytes) {
    const std::string content = test::CountingBytes(64000);
    ViewerRig rig;
    rig.Open(Large);
    rig.View.Button5Click();
    EXPECT_EQ(rig.Memo.Text(), AsViewText(content.substr(0, 1104)));
    rig.Bar.SetPosition(3979);
    EXPECT_EQ(rig.Memo.Text(), AsViewText(content.substr(0xF8A0)));
    EXPECT_EQ(rig.Memo.Text().size(), 352u);
}

TEST_F(ViewerPage, ShortLastRowIsFilledInTheHexColumnOnly) {
    std::string content = test::CountingBytes(501);
    content.replace(496, 5, "Hello");
    ViewerRig rig;
    rig.Open(Folder.Write("501", content));
    rig.View.Button5Click();  // into the paged hex view
    // 501 / 16 is 31 whole rows, and 31 - 21 = 10. End therefore starts the page at 9 * 16 = 0x90,
    // and its 23 rows run up to the short row at 0x1F0.
    EXPECT_EQ(rig.Bar.Max(), 10);
    rig.View.Memo1KeyDown(NavKey::End);
    EXPECT_EQ(rig.Memo.LineCount(), 23);
    EXPECT_EQ(rig.AddressOf(0), "00000090");
    // The missing eleven bytes become blanks in the hex column so that the text column stays
    // aligned; the text column itself ends after Hello.
    EXPECT_EQ(rig.LastLine(), "000001F0: 48 65 6C 6C 6F                                  | Hello");
}

TEST_F(ViewerPage, FileOfOnePageShowsAllOfItWithTheBarDisabled) {
    const std::string small = Folder.Write("300", test::CountingBytes(300));
    // The bar as a large file left it: the new Max 1 drops the position, yet the bar ends
    // disabled.
    for (const std::int64_t before : {0, 500}) {
        SCOPED_TRACE(before);
        ViewerRig rig;
        rig.Open(Large);
        rig.Bar.SetPosition(before);
        rig.Open(small);
        rig.View.Button5Click();
        EXPECT_TRUE(rig.Bar.Visible());
        EXPECT_FALSE(rig.Bar.Enabled());
        // A position of 500 is cut to the new Max of 1, while 0 is already in range and stays.
        EXPECT_EQ(rig.Bar.Position(), before == 0 ? 0 : 1);
        // 300 bytes are 18 full rows and one of 12 bytes, which starts at 18 * 16 = 0x120.
        EXPECT_EQ(rig.Memo.LineCount(), 19);
        EXPECT_EQ(rig.AddressOf(18), "00000120");
    }
}

TEST_F(ViewerPage, PaneWithoutRowsShowsEmptyPages) {
    ViewerRig rig;
    // Set before Open, so that the first page is already laid out for a pane too low for a single
    // row.
    rig.Memo.SetHeight(30);
    rig.Open(Large);
    EXPECT_EQ(rig.View.State().LinesPerPage, 0);
    EXPECT_TRUE(rig.Memo.IsEmpty());
    // The page step stays at 1 even when no row fits; it does not drop to 0 with LinesPerPage.
    EXPECT_EQ(rig.Bar.LargeChange(), 1);
    rig.Bar.SetPosition(4002);
    EXPECT_TRUE(rig.Memo.IsEmpty());
}

TEST_F(ViewerPage, NoFileOnViewMovingTheBarTouchesNothing) {
    ViewerRig rig;
    rig.Bar.SetPosition(50);
    // Rendering is also asked for directly, so the test does not depend on the bar move reaching
    // ShowPage.
    rig.View.ShowPage();
    EXPECT_EQ(rig.Memo.WriteCount(), 0);
}

// The marker lies at 0x80000010, above the largest signed 32-bit value, so an offset narrowed to
// 32 bits on the way from bar to file would show other bytes. The file is sparse and takes little
// disk space.
TEST_F(ViewerPage, PagesPast2GiBShowTheirOwnBytes) {
    const std::int64_t marker = 2 * GiB + 16;
    ViewerRig rig;
    rig.Open(Folder.WriteSparse("3g", 3 * GiB, {{marker, "PAST 2 GiB"}}));
    EXPECT_EQ(rig.Surface.Caption, test::ExpectedCaption(Folder.PathOf("3g"), 3 * GiB));
    EXPECT_EQ(rig.Bar.Max(), 3 * (GiB / 16) - 21);
    rig.Bar.SetPosition(marker / 16 + 1);
    EXPECT_EQ(rig.View.State().PageOffset, marker);
    // The ten marker bytes are followed by six zero bytes from the hole, which the hex column
    // shows as 00 and the text column as the character 0x10.
    EXPECT_EQ(rig.Memo.LineText(0),
              "80000010: 50 41 53 54 20 32 20 47|69 42 00 00 00 00 00 00 | "
              "PAST 2 GiB\x10\x10\x10\x10\x10\x10");
}

// The page starts 352 bytes before the 40 GiB mark: 22 full rows, then a row for the 5 bytes after
// it, 23 in total. Addresses here need nine digits, so the rows are one character wider than in
// smaller files.
TEST_F(ViewerPage, LastPageOf40GiBEndsAtTheEndWithLongAddresses) {
    const std::int64_t size = 40 * GiB + 5;
    const std::string path = Folder.WriteSparse(
        "40g", size,
        {{40 * GiB - 352, "FIRST"}, {40 * GiB - 16, "LAST FULL ROW..."}, {40 * GiB, "Hello"}});
    ViewerRig rig;
    rig.Open(path);
    EXPECT_EQ(rig.Surface.Caption, test::ExpectedCaption(path, size));
    rig.View.Memo1KeyDown(NavKey::End);
    EXPECT_EQ(rig.Bar.Position(), 40 * (GiB / 16) - 21);
    EXPECT_EQ(rig.View.State().PageOffset, 40 * GiB - 352);
    ASSERT_EQ(rig.Memo.LineCount(), 23);
    // Nine address digits, a colon and a blank make 11 characters, and five bytes at three
    // characters each bring the prefix to 26.
    EXPECT_EQ(rig.Memo.LineText(0).substr(0, 26), "9FFFFFEA0: 46 49 52 53 54 ");
    // The text column starts at 61: 11 characters of address, 47 of hex and 3 for the separator.
    EXPECT_EQ(rig.Memo.LineText(21).substr(0, 11) + rig.Memo.LineText(21).substr(61),
              "9FFFFFFF0: LAST FULL ROW...");
    EXPECT_EQ(rig.LastLine(), "A00000000: 48 65 6C 6C 6F                                  | Hello");

    rig.View.Button5Click();  // the text page at the same byte
    // 352 bytes up to the 40 GiB mark and the 5 after it; the text page could hold 1104, so it
    // runs to the end of the file.
    EXPECT_EQ(rig.Memo.Text().size(), 357u);
    EXPECT_TRUE(rig.Memo.Text().starts_with("FIRST"));
    EXPECT_TRUE(rig.Memo.Text().ends_with("LAST FULL ROW...Hello"));
}

// The file is cut after Open has measured it, so the bar still has the old range and the read
// returns fewer bytes than a page asks for. The pane must follow the count really read, or
// leftovers of the earlier page would show.
TEST_F(ViewerPage, ShrunkFileShowsOnlyTheBytesItStillHas) {
    struct Case {
        bool Text;
        std::int64_t ShrinkTo, Position;
        std::string Expected;
    };
    const std::string content = test::CountingBytes(100);
    const Case cases[] = {
        {false, 100, 1, "00000060: 60 61 62 63"},  // 6 full rows and the 4 bytes left
        {true, 100, 1, AsViewText(content)},
        {false, 0, 1, ""},
        {false, 100, 50, ""},  // a page past the new end is empty, and no error
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ShrinkTo) + (c.Text ? " text" : " hex"));
        // Written anew for each case, since the one before has truncated it.
        const std::string path = Folder.Write("shrinking", test::CountingBytes(64000));
        ViewerRig rig;
        rig.Open(path);
        if (c.Text) rig.View.Button5Click();  // fills the buffer with the longer page first
        ASSERT_EQ(::truncate(path.c_str(), c.ShrinkTo), 0);
        // Moving the bar off 0 is what makes the viewer read again. Position 1 repeats the first
        // page; position 50 starts at 49 * 16 = 784, beyond the 100 bytes left.
        rig.Bar.SetPosition(c.Position);
        if (c.Text) {
            EXPECT_EQ(rig.Memo.Text(), c.Expected);
        } else if (c.Expected.empty()) {
            EXPECT_TRUE(rig.Memo.IsEmpty());
        } else {
            // 100 bytes are 6 rows of 16 and one of 4, whose address is 6 * 16 = 0x60.
            EXPECT_EQ(rig.Memo.LineCount(), 7);
            EXPECT_EQ(rig.LastLine().substr(0, c.Expected.size()), c.Expected);
        }
    }
}

}  // namespace
}  // namespace sorvel
