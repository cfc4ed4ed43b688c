/*
 * Presses the code page button and checks what the viewer then shows: the two labels, the pane's
 * text, the bar and the focus. On a small file the presses go from WIN to DOS to UCODE and back,
 * reading the file again for the pane; a file at or above WholeFileLimit skips UCODE. The mode
 * belongs to the viewer and outlives the file, so tests that open several files either set WIN
 * first or rely on the mode carried over. Other tests change or remove the file between presses to
 * show when it is read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TempFolder.h"
#include "ViewerTestRig.h"
#include "files/FileError.h"

namespace sorvel {
namespace {

class CodePageCycleTest : public ::testing::Test {
protected:
    void Open(const std::string& path) { rig_.Open(path); }
    // One press; how often it gave the pane the focus.
    int Press() {
        // The pane's count keeps growing, so the difference singles out this press.
        const int focusBefore = rig_.Memo.FocusCount();
        rig_.View.BitBtn1Click();
        return rig_.Memo.FocusCount() - focusBefore;
    }

    test::TempFolder folder_;
    test::ViewerRig rig_;
    // These references bind to parts of rig_, so they must stay declared after it: members are
    // initialised in declaration order.
    MemoryTextPane& memo_ = rig_.Memo;
    MemorySurface& surface_ = rig_.Surface;
    Viewer& viewer_ = rig_.View;
};

// 8F 00 E0 00: П р in DOS 866, two characters 1251 lacks in UTF-16 (U+008F, U+00E0).
const std::string SmallFile("\x8F\0\xE0\0", 4);

TEST_F(CodePageCycleTest, SmallFileThroughAFullTurn) {
    struct Step {
        const char* Label3;
        const char* Label4;
        std::string Pane;
        int FocusMoves;
    };
    const Step steps[] = {
        {"DOS", "WIN UCODE", "\xCF\x10\xF0\x10", 1},  // converted, NULs as the filler
        {"UCODE", "DOS WIN", "??", 0},                // decoded as UTF-16, focus stays
        {"WIN", "UCODE DOS", "\x8F\x10\xE0\x10", 1},  // as stored; one space now
        {"DOS", "WIN UCODE", "\xCF\x10\xF0\x10", 1},
    };
    Open(folder_.Write("small.txt", SmallFile));
    ASSERT_EQ(surface_.Label3, "WIN");
    // Two spaces here, against one when the cycle comes back to WIN, so the two texts cannot share
    // one expected value.
    ASSERT_EQ(surface_.Label4, "UCODE  DOS");
    ASSERT_EQ(memo_.Text(), "\x8F\x10\xE0\x10");
    for (int press = 1; const Step& step : steps) {
        EXPECT_EQ(Press(), step.FocusMoves) << "press " << press;
        EXPECT_EQ(surface_.Label3, step.Label3) << "press " << press;
        EXPECT_EQ(surface_.Label4, step.Label4) << "press " << press;
        EXPECT_EQ(memo_.Text(), step.Pane) << "press " << press;
        EXPECT_TRUE(viewer_.State().WholeFileView) << "press " << press;
        ++press;
    }
    EXPECT_TRUE(rig_.Dialogs.Messages.empty());
}

TEST_F(CodePageCycleTest, LargeFileSkipsUcodeAndShowsRawPages) {
    // The limit itself already counts as large; the whole-file view ends one byte below it.
    for (const std::int64_t size : {WholeFileLimit, std::int64_t{5'000'000}}) {
        viewer_.ChooseCodePage(CodePageMode::Win);
        // In DOS 8F and E0 would turn into CF and F0, so a page that stays equal to rawPage proves
        // that no conversion took place.
        Open(folder_.WriteSparse("large.bin", size, {{0, "\x8F\xE0\xCD"}}));
        const std::string rawPage = memo_.Text();
        ASSERT_FALSE(rawPage.empty());
        const char* expected[][2] = {
            {"DOS", "WIN UCODE"}, {"WIN", "UCODE DOS"}, {"DOS", "WIN UCODE"}, {"WIN", "UCODE DOS"}};
        for (const auto& [label3, label4] : expected) {
            rig_.Bar.SetPosition(3);  // away from the first page: the press must reopen
            EXPECT_EQ(Press(), 1) << size;
            EXPECT_EQ(surface_.Label3, label3) << size;
            EXPECT_EQ(surface_.Label4, label4) << size;
            EXPECT_EQ(rig_.Bar.Position(), 0) << size;
            EXPECT_EQ(viewer_.State().PageOffset, 0) << size;
            EXPECT_EQ(memo_.Text(), rawPage) << size << " " << label3;
        }
    }
}

TEST_F(CodePageCycleTest, FileJustBelowTheLimitTakesUcode) {
    // Read as UTF-16, each pair AA is U+4141, which 1251 lacks, hence the question marks. The last
    // byte has no partner and comes out as A.
    Open(folder_.Write("edge.txt", std::string(WholeFileLimit - 1, 'A')));
    Press();
    Press();
    EXPECT_EQ(surface_.Label3, "UCODE");
    EXPECT_EQ(memo_.Text(), std::string((WholeFileLimit - 1) / 2, '?') + "A");
}

// A small file opened, then grown (a log being written): UCODE reads no more than the
// whole-file view holds, so the pane never holds more than the limit.
TEST_F(CodePageCycleTest, FileGrownSinceOpeningIsDecodedOnlyUpToTheLimit) {
    using namespace std::string_literals;
    constexpr std::int64_t Grown = std::int64_t{64} << 20;
    // Appends whole units until the length reaches bytes, so a length that is no multiple of the
    // unit would be overshot.
    const auto repeated = [](const std::string& unit, std::int64_t bytes) {
        std::string text;
        text.reserve(static_cast<std::size_t>(bytes));
        while (static_cast<std::int64_t>(text.size()) < bytes) text += unit;
        return text;
    };
    struct Case {
        const char* Situation;
        std::string Head;  // the grown file's first bytes; zeros after them up to Grown
        std::string Pane;
    };
    // The s suffix keeps the NULs inside the literals. Reading stops at WholeFileLimit bytes,
    // which makes half as many UTF-16 units: that many A, or one fewer B because the mark takes a
    // unit. A line feed's two bytes become the two characters CR LF, which fills the pane exactly
    // to the limit.
    const Case cases[] = {
        {"sparse", "A\0B\0"s, "AB"},
        {"one UTF-16 line", repeated("A\0"s, Grown), std::string(WholeFileLimit / 2, 'A')},
        {"big-endian with a mark", "\xFE\xFF"s + repeated("\0B"s, Grown),
         std::string(WholeFileLimit / 2 - 1, 'B')},
        {"line feeds only, each made CR LF", repeated("\n\0"s, Grown),
         repeated("\r\n", WholeFileLimit)},
    };
    for (const Case& c : cases) {
        // The case before ended in UCODE, and the two presses below reach UCODE only from WIN.
        viewer_.ChooseCodePage(CodePageMode::Win);
        const std::string path = folder_.Write("log", "A\0"s);
        Open(path);
        Press();  // DOS measures the file again: it grows after that
        // Growing the file before the DOS press would make it a large one, and the next press
        // would then skip UCODE.
        folder_.WriteSparse("log", Grown, {{0, c.Head}});
        Press();
        ASSERT_EQ(surface_.Label3, "UCODE") << c.Situation;
        EXPECT_EQ(memo_.Text(), c.Pane) << c.Situation;
        EXPECT_LE(static_cast<std::int64_t>(memo_.Text().size()), WholeFileLimit) << c.Situation;
    }
}

// With no file there is no size to rule UCODE out, so the labels go through all three modes.
TEST_F(CodePageCycleTest, NoFileOnViewCyclesTheLabelsAndReadsNothing) {
    memo_.SetText("untouched");
    const std::string caption = surface_.Caption;
    const char* expected[] = {"DOS", "UCODE", "WIN", "DOS"};
    for (const char* label3 : expected) {
        viewer_.BitBtn1Click();
        EXPECT_EQ(surface_.Label3, label3);
    }
    EXPECT_EQ(memo_.Text(), "untouched");
    EXPECT_EQ(surface_.Caption, caption);
}

TEST_F(CodePageCycleTest, LabelsChangeBeforeTheFileIsRead) {
    const std::string path = folder_.Write("gone.txt", SmallFile);
    Open(path);
    Press();
    std::filesystem::remove(path);
    // The press fails on the missing file after the labels have moved on, so labels and pane
    // disagree from here.
    EXPECT_THROW(viewer_.BitBtn1Click(), FileError);
    EXPECT_EQ(surface_.Label3, "UCODE");
    EXPECT_EQ(surface_.Label4, "DOS WIN");
    EXPECT_EQ(memo_.Text(), "\xCF\x10\xF0\x10");  // the DOS text stays
}

// Opening keeps the mode and its labels but shows the bytes as stored, with NULs as the filler;
// decoding waits for a press or a chosen mode.
TEST_F(CodePageCycleTest, OpeningInUcodeShowsTheNewFileUndecoded) {
    Open(folder_.Write("first.txt", SmallFile));
    Press();
    Press();
    // The length is given because a string built from the bare literal would end at the first NUL.
    Open(folder_.Write("second.txt", std::string("A\0B\0", 4)));
    // The literal is split because a hex escape takes in every hex digit that follows, and B is
    // one.
    EXPECT_EQ(memo_.Text(),
              "A\x10"
              "B\x10");
    EXPECT_EQ(surface_.Label3, "UCODE");
    EXPECT_EQ(surface_.Label4, "DOS WIN");
}

}  // namespace
}  // namespace sorvel
