#include <gtest/gtest.h>

#include <string>

#include "TempFolder.h"
#include "ViewerTestRig.h"

namespace sorvel {
namespace {

class CodePageMenuTest : public ::testing::Test {
protected:
    // How often the command gave the pane the focus.
    template <typename Command>
    int FocusMovesOf(Command command) {
        const int focusBefore = rig_.Memo.FocusCount();
        command();
        return rig_.Memo.FocusCount() - focusBefore;
    }
    int Choose(CodePageMode mode) {
        return FocusMovesOf([&] { rig_.View.ChooseCodePage(mode); });
    }
    int Press() {
        return FocusMovesOf([&] { rig_.View.BitBtn1Click(); });
    }

    test::TempFolder folder_;
    test::ViewerRig rig_;
    MemoryTextPane& memo_ = rig_.Memo;
    MemorySurface& surface_ = rig_.Surface;
    Viewer& viewer_ = rig_.View;
};

// D0 9F 09: П and a TAB in UTF-8; п, a sign 1251 lacks and a TAB in KOI8-R; ╨ Я in DOS 866.
const std::string SmallFile = "\xD0\x9F\t";

TEST_F(CodePageMenuTest, EachEntryStepsIntoItsMode) {
    struct Entry {
        CodePageMode Mode;
        const char* Label3;
        const char* Label4;
        std::string Pane;
        int FocusMoves;
    };
    const Entry entries[] = {
        {CodePageMode::Win, "WIN", "UCODE DOS", "\xD0\x9F\x10", 1},
        {CodePageMode::Dos, "DOS", "WIN UCODE", "+\xDF\x10", 1},
        {CodePageMode::Ucode, "UCODE", "DOS WIN", "?\t", 0},    // decoded here, focus stays
        {CodePageMode::Utf8, "UTF-8", "WIN DOS", "\xCF\t", 1},  // a real TAB, as in UCODE
        {CodePageMode::Koi8r, "KOI8-R", "WIN DOS", "\xEF?\x10", 1},
    };
    rig_.Open(folder_.Write("small.txt", SmallFile));
    // Each entry from every mode, so none depends on the mode it is chosen from.
    for (const Entry& from : entries) {
        for (const Entry& entry : entries) {
            Choose(from.Mode);
            memo_.SetText("stale");
            EXPECT_TRUE(viewer_.CanChooseCodePage(entry.Mode));
            EXPECT_EQ(Choose(entry.Mode), entry.FocusMoves) << entry.Label3;
            EXPECT_EQ(surface_.Label3, entry.Label3) << from.Label3;
            EXPECT_EQ(surface_.Label4, entry.Label4) << entry.Label3;
            EXPECT_EQ(memo_.Text(), entry.Pane) << from.Label3 << " -> " << entry.Label3;
            EXPECT_EQ(viewer_.ActiveCodePage(), entry.Mode);
        }
    }
}

TEST_F(CodePageMenuTest, TheButtonFromTheNewModesGoesToWin) {
    rig_.Open(folder_.Write("small.txt", SmallFile));
    for (const CodePageMode mode : {CodePageMode::Utf8, CodePageMode::Koi8r}) {
        Choose(mode);
        EXPECT_EQ(Press(), 1);
        EXPECT_EQ(surface_.Label3, "WIN");
        EXPECT_EQ(surface_.Label4, "UCODE DOS");
        EXPECT_EQ(memo_.Text(), "\xD0\x9F\x10");
        EXPECT_EQ(Press(), 1);  // and the cycle goes on as ever
        EXPECT_EQ(surface_.Label3, "DOS");
    }
}

TEST_F(CodePageMenuTest, NewModesOutliveTheFileOnView) {
    rig_.Open(folder_.Write("first.txt", "a"));
    Choose(CodePageMode::Utf8);
    rig_.Open(folder_.Write("second.txt", "\xEF\xBB\xBF\xD0\x81\xD1\x91\n\xE2\x82\xAC"));
    EXPECT_EQ(memo_.Text(), "\xA8\xB8\n\x88");  // mark skipped, Ёё, LF kept, €
    Choose(CodePageMode::Koi8r);
    rig_.Open(folder_.Write("third.txt", "\xE5\xC5"));
    EXPECT_EQ(memo_.Text(), "\xC5\xE5");
    EXPECT_EQ(surface_.Label3, "KOI8-R");
}

// Page 2 starts at offset 16, inside the П of "Привет" written from offset 15.
TEST_F(CodePageMenuTest, LargeFileTextPagesDecodeAndHexPagesStayRaw) {
    const std::string hello = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";
    const std::string path = folder_.WriteSparse("large.log", 200'000, {{15, hello}});
    rig_.Open(path);
    viewer_.ShowPagedView(false, 23, 2);
    const std::string hexPage = memo_.Text();
    viewer_.ShowPagedView(true, 23, 2);
    const std::string rawText = memo_.Text();
    ASSERT_EQ(rawText.substr(0, hello.size() - 1), hello.substr(1));

    EXPECT_FALSE(viewer_.CanChooseCodePage(CodePageMode::Ucode));
    viewer_.ChooseCodePage(CodePageMode::Ucode);  // refused: a large file has no UCODE
    EXPECT_EQ(surface_.Label3, "WIN");
    EXPECT_EQ(memo_.Text(), rawText);

    EXPECT_EQ(Choose(CodePageMode::Utf8), 1);  // the text page stays, decoded
    const std::string decoded = memo_.Text();
    // The П begun on the page before is not shown, then "ривет", five two-byte letters.
    EXPECT_EQ(decoded.substr(0, 5), "\xF0\xE8\xE2\xE5\xF2");
    EXPECT_EQ(decoded.size(), rawText.size() - 6);
    EXPECT_EQ(viewer_.State().PageOffset, 16);
    EXPECT_EQ(rig_.Bar.Position(), 2);
    viewer_.ShowPagedView(false, 23, 2);
    EXPECT_EQ(memo_.Text(), hexPage);
    Choose(CodePageMode::Win);
    viewer_.ShowPagedView(true, 23, 2);
    EXPECT_EQ(memo_.Text(), rawText);
}

// On a large file the modes that convert text pages keep the page on view (its kind and the
// bar) and render it again; WIN and DOS re-open the file at its first hex page, as ever.
TEST_F(CodePageMenuTest, ModesChosenOnALargeFileKeepOrReopenThePage) {
    std::string log;
    while (log.size() < 200'000)
        log += "\xD0\xB6\xD1\x83\xD1\x80\xD0\xBD\xD0\xB0\xD0\xBB\xD0\xB0\n";
    rig_.Open(folder_.Write("large.log", log));
    struct Row {
        CodePageMode Mode;
        bool TextBefore;
        bool KeepsPage;
    };
    const Row rows[] = {
        {CodePageMode::Utf8, true, true},  {CodePageMode::Utf8, false, true},
        {CodePageMode::Koi8r, true, true}, {CodePageMode::Koi8r, false, true},
        {CodePageMode::Win, true, false},  {CodePageMode::Dos, true, false},
        {CodePageMode::Dos, false, false},
    };
    constexpr std::int64_t Position = 1000;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(ModeCaption(row.Mode)) + (row.TextBefore ? " text" : " hex"));
        Choose(CodePageMode::Win);
        viewer_.ShowPagedView(row.TextBefore, 23, Position);
        const std::string before = memo_.Text();
        EXPECT_EQ(Choose(row.Mode), 1);
        EXPECT_EQ(surface_.Label3, ModeCaption(row.Mode));
        const bool textAfter = row.KeepsPage && row.TextBefore;
        EXPECT_EQ(viewer_.State().TextView, textAfter);
        EXPECT_FALSE(viewer_.State().WholeFileView);
        EXPECT_EQ(rig_.Bar.Position(), row.KeepsPage ? Position : 0);
        const std::string after = memo_.Text();
        // What the mode shows there when the page is rendered afresh.
        viewer_.ShowPagedView(textAfter, viewer_.State().LinesPerPage, rig_.Bar.Position());
        EXPECT_EQ(after, memo_.Text());
        if (row.KeepsPage) {
            EXPECT_EQ(after == before, !row.TextBefore);  // a hex page stays byte-exact
        }
    }
}

}  // namespace
}  // namespace sorvel
