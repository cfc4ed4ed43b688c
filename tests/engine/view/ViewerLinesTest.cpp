// The line view through the viewer's commands: entering from a page, the keys and the wheel,
// the margin, searches and go-to, leaving it, the code page, follow, the encoding note.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "TempFolder.h"
#include "ViewerTestRig.h"
#include "files/FileError.h"
#include "view/PageRender.h"

namespace sorvel {
namespace {

using test::ViewerRig;

// "line 1" to "line N", LF-ended, over 64000 bytes: the paged view's file.
std::string NumberedLines(int count, std::string_view lead = "line ") {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += lead;
        text += std::to_string(i);
        text += '\n';
    }
    return text;
}

// The text of a pane row without its margin.
std::string RowText(const ViewerRig& rig, std::int64_t row) {
    const std::string line = rig.Memo.LineText(row);
    const std::size_t gap = line.find_first_not_of(' ');
    const std::size_t text = line.find(' ', gap);
    return text == std::string::npos ? "" : line.substr(text + 1);
}
std::string Margin(const ViewerRig& rig, std::int64_t row) {
    const std::string line = rig.Memo.LineText(row);
    const std::size_t first = line.find_first_not_of(' ');
    return line.substr(first, line.find(' ', first) - first);
}

// Waits for the background count to reach the file's end.
void WaitForNumbers(ViewerRig& rig) {
    for (int i = 0; i < 5000 && (rig.View.LineNumbersPending() || !rig.View.LinesCounted()); ++i) {
        rig.View.LineCountTick();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(rig.View.LineNumbersPending());
}

class ViewerLines : public ::testing::Test {
protected:
    test::TempFolder Folder;
    std::string Log = Folder.Write("log", NumberedLines(20000));
    ViewerRig Rig;

    void EnterAtLine(int line) {
        Rig.Open(Log);
        // The hex page whose first row holds the line's first byte.
        const std::string text = NumberedLines(line - 1);
        Rig.Bar.SetPosition(static_cast<std::int64_t>(text.size()) / PageRowBytes + 1);
        Rig.View.ShowLineView();
        WaitForNumbers(Rig);
    }
};

TEST_F(ViewerLines, StartsAtTheLineHoldingThePagesFirstByte) {
    EnterAtLine(1000);
    EXPECT_TRUE(Rig.View.State().LineView);
    // The page's first byte lies inside line 999 or 1000: that line comes first.
    const std::string first = RowText(Rig, 0);
    EXPECT_TRUE(first == "line 999" || first == "line 1000") << first;
    EXPECT_EQ(Margin(Rig, 0), first.substr(5));
    EXPECT_EQ(Rig.Memo.LineCount(), 23);
    EXPECT_EQ(Rig.Bar.Position(), Rig.View.LineViewTop());
}

TEST_F(ViewerLines, KeysAndWheelMoveByRowsAndPages) {
    EnterAtLine(1000);
    Rig.View.Memo1KeyDown(NavKey::Home);
    const struct {
        const char* Name;
        std::function<void()> Act;
        const char* FirstRow;
    } steps[] = {
        {"Home", [&] { Rig.View.Memo1KeyDown(NavKey::Home); }, "line 1"},
        {"Up at the start", [&] { Rig.View.Memo1KeyDown(NavKey::Up); }, "line 1"},
        {"Down", [&] { Rig.View.Memo1KeyDown(NavKey::Down); }, "line 2"},
        {"PgDn: a pane of rows", [&] { Rig.View.Memo1KeyDown(NavKey::PageDown); }, "line 25"},
        {"wheel down: 3 rows", [&] { Rig.View.WheelStep(false); }, "line 28"},
        {"wheel up", [&] { Rig.View.WheelStep(true); }, "line 25"},
        {"PgUp", [&] { Rig.View.Memo1KeyDown(NavKey::PageUp); }, "line 2"},
        {"End: the last line at the bottom", [&] { Rig.View.Memo1KeyDown(NavKey::End); },
         "line 19978"},
        {"Down at the end", [&] { Rig.View.Memo1KeyDown(NavKey::Down); }, "line 19978"},
        {"PgDn at the end", [&] { Rig.View.Memo1KeyDown(NavKey::PageDown); }, "line 19978"},
        {"Up", [&] { Rig.View.Memo1KeyDown(NavKey::Up); }, "line 19977"},
    };
    for (const auto& step : steps) {
        step.Act();
        WaitForNumbers(Rig);
        EXPECT_EQ(RowText(Rig, 0), step.FirstRow) << step.Name;
        EXPECT_EQ(Rig.Memo.LineCount(), 23) << step.Name;
    }
    EXPECT_EQ(RowText(Rig, 22), "line 19999");
    EXPECT_EQ(Margin(Rig, 22), "19999");
}

TEST_F(ViewerLines, TheBarIsTheBytePosition) {
    EnterAtLine(1);
    const auto size = static_cast<std::int64_t>(NumberedLines(20000).size());
    EXPECT_EQ(Rig.Bar.Max(), size);
    // Dragged to a byte: the row holding it comes first.
    const auto line500 = static_cast<std::int64_t>(NumberedLines(499).size());
    Rig.Bar.SetPosition(line500 + 3);
    EXPECT_EQ(RowText(Rig, 0), "line 500");
    EXPECT_EQ(Rig.Bar.Position(), line500);
}

TEST_F(ViewerLines, SearchesShowTheHitSelectedAndGoOnAfterIt) {
    Log = Folder.Write("hits", NumberedLines(9000) + "a needle here\n" + NumberedLines(9000) +
                                   "NEEDLE again\n" + NumberedLines(10));
    EnterAtLine(1);
    Rig.Surface.SearchText = "needle";
    Rig.View.RunSearch();
    const auto selected = [&] {
        return Rig.Memo.Chars().substr(static_cast<std::size_t>(Rig.Memo.SelStart()),
                                       static_cast<std::size_t>(Rig.Memo.SelLength()));
    };
    EXPECT_EQ(selected(), U"needle");
    EXPECT_EQ(RowText(Rig, 1), "a needle here");  // the row before it above
    Rig.View.SearchNext();
    EXPECT_EQ(selected(), U"NEEDLE");
    Rig.View.SearchPrevious();
    EXPECT_EQ(selected(), U"needle");
    EXPECT_TRUE(Rig.Dialogs.Messages.empty());
    Rig.View.SearchPrevious();
    ASSERT_EQ(Rig.Dialogs.Messages.size(), 1u);
    EXPECT_EQ(Rig.Dialogs.Messages[0].Text, "Ничего не найдено");
}

TEST_F(ViewerLines, CopyTakesTheTextWithoutTheMarginALinesRowsJoined) {
    Log =
        Folder.Write("long", "short\n" + std::string(5000, 'w') + "\nend\n" + NumberedLines(9000));
    EnterAtLine(1);
    ASSERT_EQ(RowText(Rig, 0), "short");
    // From the margin of the first row to the middle of "end".
    const std::int64_t end = Rig.Memo.LineStart(3) + std::ssize(Rig.Memo.LineChars(3)) - 1;
    Rig.Memo.SetSelection(0, end);
    const std::optional<std::string> copied = Rig.View.LineViewCopy();
    ASSERT_TRUE(copied.has_value());
    const std::string expected = "short\n" + std::string(5000, 'w') + "\n";
    ASSERT_GE(copied->size(), expected.size());
    EXPECT_EQ(copied->substr(0, expected.size()), expected);
    EXPECT_TRUE(std::string("end").starts_with(copied->substr(expected.size())));
    Rig.View.Button5Click();  // the hex page copies its own text
    Rig.Memo.SetSelection(0, 10);
    EXPECT_EQ(Rig.View.LineViewCopy(), std::nullopt);
}

// The line view's selection lies in the file's bytes: made on one page, kept while the view
// moves, extended from another by a Shift click or by Shift and a key (the view following
// the caret), and copied from the file.
TEST_F(ViewerLines, SelectionOutlivesThePageAndCopiesFromTheFile) {
    EnterAtLine(1);
    const std::string bytes = NumberedLines(20000);
    const auto lineStart = [](int line) {
        return static_cast<std::int64_t>(NumberedLines(line - 1).size());
    };
    const auto margin =
        static_cast<std::int64_t>(Rig.Memo.LineChars(0).size() - RowText(Rig, 0).size());
    const auto lineOf = [&](std::int64_t row) { return std::stoi(RowText(Rig, row).substr(5)); };
    const auto copied = [&] { return Rig.View.LineViewCopy().value_or("(none)"); };
    // A click in "line 3" after its "l".
    const std::int64_t click = Rig.Memo.LineStart(2) + margin + 1;
    Rig.Memo.SetSelection(click, click);
    const std::int64_t anchor = lineStart(3) + 1;
    EXPECT_EQ(copied(), "");
    EXPECT_FALSE(Rig.View.LineViewSelected());
    for (int i = 0; i < 40; ++i) Rig.View.Memo1KeyDown(NavKey::PageDown);
    EXPECT_EQ(Rig.Memo.SelLength(), 0);  // none of it on view

    // Shift and a click at the end of the fifth row: the pane extends from where the view
    // put the selection's anchor.
    const int fifth = lineOf(4);
    Rig.Memo.SetSelection(Rig.Memo.SelAnchor(),
                          Rig.Memo.LineStart(4) + std::ssize(Rig.Memo.LineChars(4)));
    std::int64_t caret = lineStart(fifth) + std::ssize(RowText(Rig, 4));
    EXPECT_EQ(copied(), bytes.substr(static_cast<std::size_t>(anchor),
                                     static_cast<std::size_t>(caret - anchor)));
    // Paged away from it again, the selection is still there to copy.
    for (int i = 0; i < 40; ++i) Rig.View.Memo1KeyDown(NavKey::PageDown);
    EXPECT_EQ(Rig.Memo.SelLength(), 0);
    EXPECT_TRUE(Rig.View.LineViewSelected());
    for (int i = 0; i < 40; ++i) Rig.View.Memo1KeyDown(NavKey::PageUp);

    // Shift+PgDn twice: the caret two panes of rows down at its column, the view after it.
    Rig.View.Memo1KeyDown(NavKey::PageDown, true);
    Rig.View.Memo1KeyDown(NavKey::PageDown, true);
    caret = lineStart(fifth + 46) + std::ssize(RowText(Rig, 4));
    EXPECT_EQ(copied(), bytes.substr(static_cast<std::size_t>(anchor),
                                     static_cast<std::size_t>(caret - anchor)));
    EXPECT_GT(lineOf(0), fifth + 20);
    // The part on view is selected, from the top row's text to the caret.
    EXPECT_EQ(Rig.Memo.SelStart(), Rig.Memo.LineStart(0) + margin);
    EXPECT_EQ(Rig.Memo.SelAnchor(), Rig.Memo.SelStart());
    // Shift+Up: one line less.
    Rig.View.Memo1KeyDown(NavKey::Up, true);
    EXPECT_TRUE(copied().ends_with("\nline " + std::to_string(fifth + 45))) << copied();
    // Shift+Home: from the file's start to the anchor, the view at the start.
    Rig.View.Memo1KeyDown(NavKey::Home, true);
    EXPECT_EQ(copied(), bytes.substr(0, static_cast<std::size_t>(anchor)));
    EXPECT_EQ(RowText(Rig, 0), "line 1");
    EXPECT_GT(Rig.Memo.SelAnchor(), Rig.Memo.SelCaret());  // made backwards

    // A plain click elsewhere is a new selection; Shift+End takes it to the file's end.
    Rig.View.Memo1KeyDown(NavKey::End);
    const std::int64_t last = Rig.Memo.LineCount() - 1;
    Rig.Memo.SetSelection(Rig.Memo.LineStart(last) + margin, Rig.Memo.LineStart(last) + margin);
    Rig.View.Memo1KeyDown(NavKey::PageUp, true);
    Rig.View.Memo1KeyDown(NavKey::End, true);
    EXPECT_EQ(copied(), bytes.substr(bytes.size() - std::string("line 20000\n").size()));
}

// The selection clipboard's copy, held to be read later: the selection as it was taken,
// whatever the view does meanwhile; nothing once the file has changed (its bytes may be
// others), unless the copy was short enough to be read at once.
TEST_F(ViewerLines, AHeldCopyGivesTheSelectionAsTakenOrNothing) {
    const std::string bytes = NumberedLines(20000);
    const auto append = [this] {
        std::ofstream(Log, std::ios::app | std::ios::binary) << "line 20001\n";
    };
    const struct {
        const char* Name;
        bool Short;  // three lines, read at once; else the whole file, held
        std::function<void()> Change;
        bool Given;
    } cases[] = {
        {"the view paged, another selection, another file on view", false,
         [this] {
             Rig.View.Memo1KeyDown(NavKey::PageUp);
             Rig.Memo.SetSelection(0, 5);
             Rig.Open(Folder.Write("other", NumberedLines(9000, "other ")));
             Rig.View.ShowLineView();
         },
         true},
        {"the file grew", false, append, false},
        {"the file grew, a short copy", true, append, true},
        {"a byte rewritten in place", false,
         [this] { std::fstream(Log, std::ios::in | std::ios::out | std::ios::binary) << "L"; },
         false},
        {"removed", false, [this] { std::filesystem::remove(Log); }, false},
        {"replaced under its name by as many bytes", false,
         [this] {
             std::filesystem::rename(Folder.Write("new", NumberedLines(20000, "LINE ")), Log);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Log = Folder.Write("log", bytes);
        // Its time long past, so that a change now is a change of its stamp.
        std::filesystem::last_write_time(
            Log, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        EnterAtLine(1);
        const auto margin =
            static_cast<std::int64_t>(Rig.Memo.LineChars(0).size() - RowText(Rig, 0).size());
        Rig.Memo.SetSelection(margin, margin);
        if (c.Short)
            for (int i = 0; i < 3; ++i) Rig.View.Memo1KeyDown(NavKey::Down, true);
        else
            Rig.View.Memo1KeyDown(NavKey::End, true);
        const std::optional<HeldCopy> held = Rig.View.LineViewHeldCopy();
        ASSERT_TRUE(held.has_value());
        ASSERT_FALSE(held->Empty());
        const std::string copied = Rig.View.LineViewCopy().value_or("(none)");
        EXPECT_TRUE(copied == (c.Short ? NumberedLines(3) : bytes));
        c.Change();
        EXPECT_TRUE(ReadHeldCopy(*held) == (c.Given ? std::optional(copied) : std::nullopt));
    }
    // No selection: nothing to hold; in the other views the pane's own selection is the copy.
    Rig.Memo.SetSelection(3, 3);
    EXPECT_TRUE(Rig.View.LineViewHeldCopy().value_or(HeldCopy{"x", {}, {}, 0, 1, {}}).Empty());
    Rig.View.Button5Click();
    EXPECT_FALSE(Rig.View.LineViewHeldCopy().has_value());
}

// A selection over 64 MiB is refused, not copied in part; one of 64 MiB is copied whole.
TEST_F(ViewerLines, ACopyOver64MiBIsRefusedNotCut) {
    std::string bytes;
    const std::string line = std::string(1023, 'a') + '\n';
    bytes.reserve(static_cast<std::size_t>(Viewer::LineCopyLimit) + line.size());
    while (bytes.size() < static_cast<std::size_t>(Viewer::LineCopyLimit) + line.size())
        bytes += line;
    Rig.Open(Folder.Write("big", bytes));
    Rig.View.ShowLineView();
    Rig.Memo.SetSelection(0, 0);  // a click on the first line
    Rig.View.Memo1KeyDown(NavKey::End, true);
    EXPECT_EQ(Rig.View.LineViewCopy(), "");
    ASSERT_EQ(Rig.Dialogs.Messages.size(), 1u);
    EXPECT_EQ(Rig.Dialogs.Messages[0].Text, "Не скопировано: выделено больше 64 МБ");
    EXPECT_EQ(Rig.View.LineViewCopy(true), "");  // the selection clipboard's: said nothing
    EXPECT_TRUE(Rig.View.LineViewHeldCopy().value().Empty());
    EXPECT_EQ(Rig.Dialogs.Messages.size(), 1u);

    Rig.View.Memo1KeyDown(NavKey::Home);
    Rig.Memo.SetSelection(Rig.Memo.LineStart(1), Rig.Memo.LineStart(1));  // on the second
    Rig.View.Memo1KeyDown(NavKey::End, true);
    const std::optional<std::string> copied = Rig.View.LineViewCopy();
    ASSERT_TRUE(copied.has_value());
    EXPECT_EQ(std::ssize(*copied), Viewer::LineCopyLimit);
    EXPECT_TRUE(*copied == std::string_view(bytes).substr(line.size()));
    const std::optional<HeldCopy> held = Rig.View.LineViewHeldCopy();
    ASSERT_TRUE(held.has_value());
    EXPECT_TRUE(ReadHeldCopy(*held) == copied);
    EXPECT_EQ(Rig.Dialogs.Messages.size(), 1u);
}

TEST_F(ViewerLines, GoToTakesALineNumberOrAnAddress) {
    EnterAtLine(1);
    Rig.Dialogs.Answers = {":0", ":30000", ":12345"};
    Rig.View.GoToAddress();
    EXPECT_EQ(RowText(Rig, 0), "line 12345");
    ASSERT_EQ(Rig.Dialogs.Refusals.size(), 2u);
    EXPECT_EQ(Rig.Dialogs.Refusals[1], "Строк в файле: 20000");
    Rig.Dialogs.Answers = {"#" + std::to_string(NumberedLines(41).size() + 2)};
    Rig.View.GoToAddress();
    EXPECT_EQ(RowText(Rig, 0), "line 42");
}

TEST_F(ViewerLines, TxtHexLeavesForTheHexPageOfTheTopByte) {
    EnterAtLine(5000);
    const std::int64_t top = Rig.View.LineViewTop();
    // Meanwhile a wrapped line's later rows start after the margin; the pages have none.
    EXPECT_EQ(Rig.Memo.WrapIndent(),
              std::ssize(Rig.Memo.LineChars(0)) - std::ssize(RowText(Rig, 0)));
    Rig.View.Button5Click();
    EXPECT_EQ(Rig.Memo.WrapIndent(), 0);
    EXPECT_FALSE(Rig.View.State().LineView);
    EXPECT_FALSE(Rig.View.State().TextView);
    EXPECT_EQ(Rig.AddressOf(0), HexAddressText(top / PageRowBytes * PageRowBytes));
}

TEST_F(ViewerLines, TheMarginShowsByteOffsetsUntilCounted) {
    // 4 GiB of sparse bytes: the count cannot reach the middle before the first page.
    constexpr std::int64_t middle = std::int64_t{2} << 30;
    const std::string huge =
        Folder.WriteSparse("huge", 2 * middle, {{middle - 1, "\nmid\n"}, {2 * middle - 1, "\n"}});
    Rig.Open(huge);
    Rig.Bar.SetPosition(middle / PageRowBytes + 1);
    Rig.View.ShowLineView();
    EXPECT_EQ(Margin(Rig, 0), "#" + std::to_string(middle));
    EXPECT_EQ(RowText(Rig, 0), "mid");
    EXPECT_TRUE(Rig.View.LineNumbersPending());
    // Ends, moves and leaves without waiting for the count.
    Rig.View.Memo1KeyDown(NavKey::End);
    Rig.View.Memo1KeyDown(NavKey::PageUp);
    Rig.View.Button5Click();
}

TEST_F(ViewerLines, CodePagesDecodeTheRows) {
    Log = Folder.Write("utf8", NumberedLines(10000, "строка "));
    EnterAtLine(1);
    Rig.View.ChooseCodePage(CodePageMode::Utf8);
    EXPECT_TRUE(Rig.View.State().LineView);
    EXPECT_EQ(Rig.Memo.LineChars(0).substr(Rig.Memo.LineChars(0).size() - 8), U"строка 1");
}

void Append(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "ab");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

TEST_F(ViewerLines, FollowGrowsAtTheEndShrinksAndWaitsForARotatedFile) {
    EnterAtLine(1);
    Rig.Surface.NotesShown = true;
    Rig.View.Memo1KeyDown(NavKey::End);
    Rig.View.SetFollow(true);
    // Grown: numbered at once, the count kept and carried over the new line.
    Append(Log, "new line\n");
    Rig.View.FollowTick();
    EXPECT_EQ(RowText(Rig, 22), "new line");
    EXPECT_EQ(Margin(Rig, 22), "20001");
    EXPECT_TRUE(Rig.View.LinesCounted());

    ASSERT_EQ(::truncate(Log.c_str(), static_cast<off_t>(NumberedLines(9000).size())), 0);
    Rig.View.FollowTick();
    EXPECT_EQ(RowText(Rig, 22), "line 9000");
    EXPECT_EQ(Rig.Surface.PaneNotes.back(), "Файл укорочен");

    // Renamed away: the view waits, with no error; a new file under the name is read from
    // its start.
    ASSERT_EQ(std::rename(Log.c_str(), (Log + ".1").c_str()), 0);
    Rig.View.FollowTick();
    Rig.View.FollowTick();
    EXPECT_TRUE(Rig.View.Following());
    EXPECT_TRUE(Rig.Dialogs.Messages.empty());
    Folder.Write("log", NumberedLines(7000, "fresh "));
    Rig.View.FollowTick();
    EXPECT_EQ(RowText(Rig, 0), "fresh 1");
    EXPECT_EQ(Rig.Surface.PaneNotes.back(), "Файл заменён новым — показан с начала");
}

// Following a growing file keeps the selection in its bytes as the view moves on.
TEST_F(ViewerLines, FollowKeepsTheSelection) {
    EnterAtLine(1);
    Rig.View.Memo1KeyDown(NavKey::End);
    Rig.View.SetFollow(true);
    const auto margin =
        static_cast<std::int64_t>(Rig.Memo.LineChars(0).size() - RowText(Rig, 0).size());
    ASSERT_EQ(RowText(Rig, 21), "line 19999");
    Rig.Memo.SetSelection(Rig.Memo.LineStart(21) + margin, Rig.Memo.LineStart(21) + margin);
    Rig.View.Memo1KeyDown(NavKey::Down, true);
    EXPECT_EQ(Rig.View.LineViewCopy(), "line 19999\n");
    Append(Log, "more\n");
    Rig.View.FollowTick();
    ASSERT_EQ(RowText(Rig, 22), "more");
    EXPECT_EQ(Rig.View.LineViewCopy(), "line 19999\n");
    EXPECT_EQ(Rig.Memo.SelStart(), Rig.Memo.LineStart(20) + margin);
}

// A view away from the end stays where it is while the file grows, numbered throughout;
// growth past what is counted at once goes on counting in the background from there.
TEST_F(ViewerLines, FollowOfAGrowingFileKeepsTheViewAndTheCount) {
    EnterAtLine(1000);
    Rig.View.SetFollow(true);
    const std::string top = RowText(Rig, 0);
    const std::string all = NumberedLines(300000);
    // A few bytes, then 3 MiB more.
    for (const std::size_t size : {NumberedLines(20000).size() + 10, all.size()}) {
        const auto shown = static_cast<std::size_t>(Rig.Bar.Max());
        Append(Log, all.substr(shown, size - shown));
        Rig.View.FollowTick();
        EXPECT_EQ(RowText(Rig, 0), top);
        EXPECT_EQ(Margin(Rig, 0), top.substr(5));
        EXPECT_EQ(Rig.Bar.Max(), static_cast<std::int64_t>(size));
    }
    WaitForNumbers(Rig);
    Rig.View.Memo1KeyDown(NavKey::End);
    EXPECT_EQ(RowText(Rig, 22), "line 300000");
    EXPECT_EQ(Margin(Rig, 22), "300000");
}

// A name that names no file is waited for 10 s from the first look that found it gone: a
// file under it within them is followed, none ends the following with the file's error.
TEST_F(ViewerLines, FollowWaitsTenSecondsForARotatedFile) {
    for (const bool arrives : {true, false}) {
        SCOPED_TRACE(arrives ? "a new file within 10 s" : "none by 10 s");
        EnterAtLine(1);
        Rig.View.SetFollow(true);
        ASSERT_EQ(std::remove(Log.c_str()), 0);  // its inode free for the new file to take
        const Viewer::FollowClock::time_point gone{std::chrono::hours(1)};
        Rig.View.FollowTick(gone);
        Rig.View.FollowTick(gone + std::chrono::milliseconds(9900));
        EXPECT_TRUE(Rig.View.Following());
        if (arrives) {
            Folder.Write("log", NumberedLines(7000, "fresh "));
            Rig.View.FollowTick(gone + std::chrono::milliseconds(9950));
            Rig.View.FollowTick(gone + std::chrono::seconds(30));
            EXPECT_EQ(RowText(Rig, 0), "fresh 1");
            EXPECT_TRUE(Rig.View.Following());
        } else {
            EXPECT_THROW(Rig.View.FollowTick(gone + std::chrono::seconds(10)), FileError);
            EXPECT_FALSE(Rig.View.Following());
            Log = Folder.Write("log", NumberedLines(20000));
        }
    }
}

TEST(EncodingNote, TellsTheModeFoundAndCtrlDChoosesIt) {
    test::TempFolder folder;
    ViewerRig rig;
    rig.Surface.NotesShown = true;
    rig.Open(folder.Write("utf8", "Привет, мир: просто текст в UTF-8.\n"));
    ASSERT_EQ(rig.Surface.PaneNotes.size(), 1u);
    EXPECT_EQ(rig.Surface.PaneNotes[0], "Похоже на UTF-8 — Ctrl+U");
    rig.View.ChooseFoundCodePage();
    EXPECT_EQ(rig.View.ActiveCodePage(), CodePageMode::Utf8);
    EXPECT_EQ(rig.Surface.PaneNote, "");  // moot now
    // The same file again, or one in the mode on view or in ASCII: nothing to say.
    rig.Open(folder.Write("ascii", "plain\n"));
    EXPECT_EQ(rig.Surface.PaneNotes.size(), 1u);
}

TEST(EncodingNote, CtrlDFindsTheEncodingAgainOfAFileChangedSinceItWasOpened) {
    test::TempFolder folder;
    ViewerRig rig;
    rig.Surface.NotesShown = true;
    const std::string path = folder.Write("text", "Привет, мир: просто текст в UTF-8.\n");
    rig.Open(path);
    ASSERT_EQ(rig.Surface.PaneNotes.size(), 1u);
    folder.Write("text", std::string("\xFF\xFEH\0i\0", 6));  // UTF-16 now, under the same name
    rig.View.ChooseFoundCodePage();
    EXPECT_EQ(rig.View.ActiveCodePage(), CodePageMode::Ucode);
}

}  // namespace
}  // namespace sorvel
