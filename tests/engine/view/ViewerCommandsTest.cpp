// The viewer's commands beyond the window's designed ones: go to address, the search
// stepped both ways, stopping a long scan, reload and follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "TempFolder.h"
#include "ViewerTestRig.h"
#include "files/FileError.h"
#include "view/PageRender.h"

namespace sorvel {
namespace {

using test::ViewerRig;

constexpr std::int64_t GiB = 1LL << 30;
constexpr const char* NothingFound = "Ничего не найдено";

std::string Selected(const ViewerRig& rig) {
    return rig.Memo.Text().substr(static_cast<std::size_t>(rig.Memo.SelStart()),
                                  static_cast<std::size_t>(rig.Memo.SelLength()));
}

class ViewerCommands : public ::testing::Test {
protected:
    test::TempFolder Folder;
    ViewerRig Rig;
};

TEST_F(ViewerCommands, GoToMovesTheBarAsAHitAndSelectsTheRowsAddress) {
    const std::int64_t size = 5 * GiB + 8;  // Max is rows - 21
    Rig.Open(Folder.WriteSparse("big", size, {}));
    const std::int64_t max = size / 16 - 21;
    ASSERT_EQ(Rig.Bar.Max(), max);
    struct Case {
        const char* Typed;
        std::int64_t Position;
        std::string Address;
    };
    const Case cases[] = {
        {"0", 0, "00000000"},
        {"0x1234F", 0x1234, "00012340"},
        {"#4660", 0x123, "00001230"},  // 4660 = 0x1234
        {"100000010", 0x10000001, "100000010"},
        {"50%", 0xA000000, "A0000000"},
        {"140000007", max, "140000000"},  // the last byte: the last page, its row selected
    };
    for (const auto& c : cases) {
        Rig.Dialogs.Answers = {c.Typed};
        Rig.View.GoToAddress();
        EXPECT_EQ(Rig.Bar.Position(), c.Position) << c.Typed;
        EXPECT_EQ(Selected(Rig), c.Address) << c.Typed;
    }
    EXPECT_TRUE(Rig.Dialogs.Refusals.empty());
    EXPECT_TRUE(Rig.Dialogs.Messages.empty());
}

TEST_F(ViewerCommands, GoToRefusesInTheDialogAndACancelMovesNothing) {
    Rig.Open(Folder.Write("large", test::CountingBytes(128000)));
    Rig.Bar.SetPosition(7);
    const int writes = Rig.Memo.WriteCount();

    Rig.Dialogs.Answers = {"zz", "1F400", "-5"};  // each refused, then cancelled
    Rig.View.GoToAddress();
    ASSERT_EQ(Rig.Dialogs.Requests.size(), 1u);
    EXPECT_EQ(Rig.Dialogs.Requests[0].Initial, "00000070");  // the bar's row
    EXPECT_EQ(Rig.Dialogs.Refusals,
              (std::vector<std::string>{"Не шестнадцатеричное число (или #десятичное, или %)",
                                        "Адрес за концом файла: последний байт 0001F3FF",
                                        "Адрес не может быть отрицательным"}));
    EXPECT_EQ(Rig.Bar.Position(), 7);
    EXPECT_EQ(Rig.Memo.WriteCount(), writes);

    Rig.Dialogs.Answers = {"12,5 %"};  // a good one after a cancel
    Rig.View.GoToAddress();
    EXPECT_EQ(Rig.Bar.Position(), 1000);
}

TEST_F(ViewerCommands, GoToIsNotOfferedInTheWholeFileView) {
    Rig.Open(Folder.Write("small", "hello"));
    Rig.Dialogs.Answers = {"0"};
    Rig.View.GoToAddress();
    EXPECT_TRUE(Rig.Dialogs.Requests.empty());
}

TEST_F(ViewerCommands, PreviousInTheShownTextStepsBackThroughTheSelection) {
    Rig.Open(Folder.Write("small", "abc\r\nxx ABC abc"));
    Rig.Surface.SearchText = "abc";
    for (int i = 0; i < 3; ++i) Rig.View.SearchNext();  // F3 as the search button: 0, 8, 12
    ASSERT_EQ(Rig.Memo.SelStart(), 12);
    Rig.View.SearchPrevious();
    EXPECT_EQ(Rig.Memo.SelStart(), 8);
    Rig.View.SearchPrevious();
    EXPECT_EQ(Rig.Memo.SelStart(), 0);
    EXPECT_TRUE(Rig.Dialogs.Messages.empty());
    Rig.View.SearchPrevious();
    EXPECT_EQ(Rig.Memo.SelStart(), 0);
    ASSERT_EQ(Rig.Dialogs.Messages.size(), 1u);
    EXPECT_EQ(Rig.Dialogs.Messages[0].Text, NothingFound);
    EXPECT_FALSE(Rig.Memo.WordWrap());
}

TEST_F(ViewerCommands, PreviousInTextPagesIsRefusedAsTheSearchIs) {
    Rig.Open(Folder.Write("large", test::CountingBytes(64000)));
    Rig.View.Button5Click();
    Rig.Surface.SearchText = "abc";
    Rig.View.SearchPrevious();
    ASSERT_EQ(Rig.Dialogs.Messages.size(), 1u);
    EXPECT_TRUE(Rig.Dialogs.Messages[0].Plain);
    EXPECT_EQ(Rig.Dialogs.Messages[0].Text, "Файл большой! Включи - HEX ");
}

struct Step {
    std::int64_t Position;  // the bar after the search
    std::string Address;    // the address then selected; "" for nothing found
};

struct BackCase {
    const char* What;
    std::int64_t Size;
    std::vector<std::pair<std::int64_t, std::string>> Put;
    std::int64_t StartPosition;
    std::vector<Step> Steps;  // one Shift+F3 each
};

// Shift+F3 in hex pages: the last occurrence that begins before the bar's row; the bar
// then stands at the found row as after a forward hit.
TEST_F(ViewerCommands, PreviousInHexPagesStepsBackThroughTheRows) {
    constexpr std::int64_t Read = std::int64_t{256} * 1024;  // the scan's read size
    const BackCase cases[] = {
        {"just before the start row; its own row and later ones are not searched",
         128000,
         {{0x4FFD, "NeEdLe"}, {0x5008, "needle"}, {0x6000, "needle"}},
         0x500,
         {{0x4FF, "00004FF0"}, {0x4FF, ""}}},
        {"at offset 0, from the row after it", 128000, {{0, "needle"}}, 1, {{0, "00000000"}}},
        {"at offset 0, from position 0: nothing before it", 128000, {{0, "needle"}}, 0, {{0, ""}}},
        {"across a read boundary, rows stepped in turn",
         8 * Read,
         {{3 * Read - 3, "needle"}, {Read + 0x20, "needle"}},
         7 * Read / 16,
         {{(3 * Read - 3) / 16, "000BFFF0"},
          {(Read + 0x20) / 16, "00040020"},
          {(Read + 0x20) / 16, ""}}},
        {"none", 128000, {{0x7000, "needle"}}, 0x600, {{0x600, ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ViewerRig rig;
        rig.Open(Folder.WriteSparse("back", c.Size, c.Put));
        rig.Surface.SearchText = "needle";
        rig.Bar.SetPosition(c.StartPosition);
        for (const Step& step : c.Steps) {
            rig.Dialogs.Messages.clear();
            rig.Memo.SetSelStart(0);
            rig.View.SearchPrevious();
            EXPECT_EQ(rig.Bar.Position(), step.Position);
            EXPECT_EQ(Selected(rig), step.Address);
            EXPECT_EQ(rig.Dialogs.Messages.size(), step.Address.empty() ? 1u : 0u);
        }
    }
}

// Ctrl+B: exact bytes, ?? for any; F3 and Shift+F3 then repeat the byte search.
TEST_F(ViewerCommands, ByteSearchFindsExactBytesAndF3RepeatsIt) {
    Rig.Open(Folder.WriteSparse("bytes", 128000,
                                {{0x100, "MZ\x90\x01"},
                                 {0x205, "mz\x90\x00"},
                                 {0x300, "MZ\x90\x00"},
                                 {0x400, "MZ\x07\x00"}}));
    Rig.Dialogs.Answers = {"4D 5G", "4D5A 9000"};  // refused, then taken
    Rig.View.SearchBytes();
    EXPECT_EQ(Rig.Dialogs.Refusals.size(), 1u);
    EXPECT_EQ(Rig.Bar.Position(), 0x30);  // no case folding: "mz" at 0x205 is not "MZ"
    EXPECT_EQ(Selected(Rig), "00000300");
    Rig.Surface.SearchText = "mz";  // F3 repeats the last search: the bytes, not this text
    Rig.View.SearchNext();
    EXPECT_EQ(Rig.Bar.Position(), 0x30);
    EXPECT_EQ(Rig.Dialogs.Messages.size(), 1u);  // none after 0x300

    Rig.Dialogs.Answers = {"4D 5A ?? 00"};
    Rig.Bar.SetPosition(0);
    Rig.View.SearchBytes();
    EXPECT_EQ(Rig.Dialogs.Requests.back().Initial, "4D5A 9000");  // the last bytes, to edit
    EXPECT_EQ(Rig.Bar.Position(), 0x30);
    Rig.View.SearchNext();
    EXPECT_EQ(Rig.Bar.Position(), 0x40);
    Rig.View.SearchPrevious();
    EXPECT_EQ(Rig.Bar.Position(), 0x30);
    Rig.View.SearchPrevious();  // 0x100 ends in 01, 0x205 is lower case
    EXPECT_EQ(Rig.Bar.Position(), 0x30);

    Rig.View.RunSearch();  // the text search runs again, and F3 repeats it from now on
    EXPECT_EQ(Rig.Bar.Position(), 0x40);
    Rig.View.SearchPrevious();
    EXPECT_EQ(Rig.Bar.Position(), 0x30);
    Rig.View.SearchPrevious();
    EXPECT_EQ(Rig.Bar.Position(), 0x20);
}

// The selection with a character either side: "x[Z]y".
std::string SelectionInContext(const ViewerRig& rig) {
    const std::string text = rig.Memo.Text();
    const auto start = static_cast<std::size_t>(rig.Memo.SelStart());
    const auto end = start + static_cast<std::size_t>(rig.Memo.SelLength());
    if (end == start || start == 0 || end >= text.size()) return "nothing selected";
    return text.substr(start - 1, 1) + "[" + text.substr(start, end - start) + "]" +
           text.substr(end, 1);
}

// Text pages have no address column: a go-to or a byte hit selects the characters of its
// bytes, one for one, and in UTF-8 the whole character a byte belongs to.
TEST_F(ViewerCommands, GoToAndByteSearchSelectTheBytesCharactersInTextPages) {
    const std::string path = Folder.WriteSparse("text", 128000,
                                                {{0x1000, "xMZy"},
                                                 {0x2003, "(\xD0\x96x\xD0\x96)"},
                                                 {0x3000, "-\xF6-"},
                                                 {0x4000,
                                                  "a\xF0\x9F\x98\x80"
                                                  "b"}});
    const struct {
        const char* What;
        CodePageMode Mode;
        bool Bytes;  // a byte search, else a go-to
        const char* Typed;
        std::string Selected;
    } cases[] = {
        {"WIN go-to", CodePageMode::Win, false, "1002", "M[Z]y"},
        {"WIN bytes", CodePageMode::Win, true, "4D 5A", "x[MZ]y"},
        {"DOS go-to", CodePageMode::Dos, false, "#4096", "\x10[x]M"},
        {"KOI8-R go-to: its Cyrillic in 1251", CodePageMode::Koi8r, false, "3001", "-[\xC6]-"},
        {"UTF-8 bytes of a character", CodePageMode::Utf8, true, "D0 96", "([\xC6]x"},
        {"UTF-8 go-to a sequence's second byte", CodePageMode::Utf8, false, "2008", "x[\xC6])"},
        {"UTF-8 go-to a one-byte character", CodePageMode::Utf8, false, "2006", "\xC6[x]\xC6"},
        {"UTF-8 go-to a four-byte character's last byte", CodePageMode::Utf8, false, "4004",
         "a[?]b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ViewerRig rig;
        rig.Open(path);
        rig.View.ChooseCodePage(c.Mode);
        rig.View.ShowPagedView(true, 23, 0);
        rig.Dialogs.Answers = {c.Typed};
        if (c.Bytes) {
            rig.View.SearchBytes();
        } else {
            rig.View.GoToAddress();
        }
        EXPECT_EQ(SelectionInContext(rig), c.Selected);
        EXPECT_TRUE(rig.Dialogs.Messages.empty());
    }
}

// A scan over a large sparse file, told to stop at its first report: it ends there, and
// nothing moves, nothing is selected, nothing is said.
TEST_F(ViewerCommands, AStoppedScanEndsAtOnceAndChangesNothing) {
    Rig.Open(Folder.WriteSparse("sparse", 4 * GiB, {{4 * GiB - 16, "needle"}}));
    Rig.Bar.SetPosition(3);
    Rig.Memo.SetSelStart(100);
    Rig.Surface.SearchText = "needle";
    int eventsAfterStop = -1;
    Rig.Dialogs.OnProcessEvents = [&] {
        if (eventsAfterStop >= 0) ++eventsAfterStop;
        if (Rig.Dialogs.ProcessCount == 3) {
            Rig.View.StopScan();
            eventsAfterStop = 0;
        }
    };
    const int writes = Rig.Memo.WriteCount();
    Rig.View.RunSearch();
    EXPECT_EQ(Rig.Dialogs.ProcessCount, 3);  // not one event interval more
    EXPECT_EQ(eventsAfterStop, 0);
    EXPECT_FALSE(Rig.View.Scanning());
    EXPECT_EQ(Rig.Bar.Position(), 3);
    EXPECT_EQ(Rig.Memo.WriteCount(), writes);
    EXPECT_EQ(Rig.Memo.SelStart(), 100);
    EXPECT_EQ(Rig.Memo.SelLength(), 0);
    EXPECT_TRUE(Rig.Dialogs.Messages.empty());
    EXPECT_EQ(Rig.Surface.ProgressEnds, 1);

    // The stop was for that scan only: the next one runs to its hit.
    Rig.Dialogs.OnProcessEvents = nullptr;
    Rig.Bar.SetPosition(Rig.Bar.Max() - 100000);
    Rig.View.RunSearch();
    EXPECT_EQ(Rig.Bar.Position(), Rig.Bar.Max());
    EXPECT_EQ(Selected(Rig), "FFFFFFF0");
}

// While a scan runs, every search command starts nothing (no scan inside the scan's events,
// no dialog) and the window is told so; the scan runs on to its hit.
TEST_F(ViewerCommands, OneScanAtATime) {
    const std::int64_t size = std::int64_t{256} << 20;
    Rig.Open(Folder.WriteSparse("sparse", size, {{size - 16, "needle"}}));
    Rig.Surface.SearchText = "needle";
    Rig.Dialogs.Answers = {"41"};  // for a byte search's dialog, which must not be shown
    const std::pair<const char*, void (Viewer::*)()> commands[] = {
        {"the search command", &Viewer::RunSearch}, {"Enter", &Viewer::Edit1Enter},
        {"the button", &Viewer::Button3Click},      {"F3", &Viewer::SearchNext},
        {"Shift+F3", &Viewer::SearchPrevious},      {"Ctrl+B", &Viewer::SearchBytes},
    };
    int depth = 0;
    int deepest = 0;
    Rig.Dialogs.OnProcessEvents = [&] {
        deepest = std::max(deepest, ++depth);
        if (Rig.Dialogs.ProcessCount == 2) {
            for (const auto& [what, command] : commands) {
                const std::size_t notes = Rig.Surface.Notes.size();
                (Rig.View.*command)();
                EXPECT_EQ(Rig.Surface.Notes.size(), notes + 1) << what;
            }
        }
        --depth;
    };
    Rig.View.RunSearch();
    EXPECT_EQ(deepest, 1) << "a scan ran inside the scan";
    EXPECT_TRUE(Rig.Dialogs.Requests.empty());
    ASSERT_FALSE(Rig.Surface.Notes.empty());
    EXPECT_EQ(Rig.Surface.Notes.front(), "Поиск уже идёт — Esc остановит");
    EXPECT_EQ(Rig.Bar.Position(), Rig.Bar.Max());  // the first scan's hit
    EXPECT_EQ(Selected(Rig), "0FFFFFF0");
    EXPECT_EQ(Rig.Surface.ProgressEnds, 1);
    EXPECT_TRUE(Rig.Dialogs.Messages.empty());
}

// A scan's result is of the file it scanned. Opening a file, F5 and the reset stop the scan
// at once; a file put at the path while the scan runs gets no result either.
TEST_F(ViewerCommands, AScanEndsWithTheFileItScans) {
    const std::int64_t size = std::int64_t{256} << 20;
    const std::string path = Folder.WriteSparse("sparse", size, {{size - 16, "needle"}});
    const std::string small = Folder.Write("small.txt", "small text");
    const struct {
        const char* What;
        std::function<void(ViewerRig&)> Meanwhile;
        bool Stops;
        std::string Text;  // the pane's text after the scan, when it is the whole file
    } cases[] = {
        {"another file opened", [&](ViewerRig& rig) { rig.View.OpenFile(small); }, true,
         "small text"},
        {"the file opened again", [&](ViewerRig& rig) { rig.View.OpenFile(path); }, true, ""},
        {"F5", [](ViewerRig& rig) { rig.View.Reload(); }, true, ""},
        {"no file on view", [](ViewerRig& rig) { rig.View.ResetView(); }, true, ""},
        {"another file moved to its path",
         [&](ViewerRig& rig) {
             (void)rig;
             std::filesystem::copy_file(path, Folder.PathOf("copy"));
             std::filesystem::rename(Folder.PathOf("copy"), path);
         },
         false, ""},
    };
    for (const auto& c : cases) {
        ViewerRig rig;
        rig.Open(path);
        rig.Bar.SetPosition(3);
        rig.Surface.SearchText = "needle";
        rig.Dialogs.OnProcessEvents = [&] {
            if (rig.Dialogs.ProcessCount == 3) c.Meanwhile(rig);
        };
        rig.View.RunSearch();
        if (c.Stops) {
            EXPECT_EQ(rig.Dialogs.ProcessCount, 3) << c.What << ": not stopped";
        }
        EXPECT_LT(rig.Bar.Position(), 4) << c.What;  // not the hit's row
        EXPECT_EQ(rig.Memo.SelLength(), 0) << c.What;
        EXPECT_TRUE(rig.Dialogs.Messages.empty()) << c.What;
        if (!c.Text.empty()) {
            EXPECT_EQ(rig.Memo.Text(), c.Text) << c.What;
            EXPECT_EQ(rig.Surface.Caption, test::ExpectedCaption(small, 10)) << c.What;
        }
    }
}

TEST_F(ViewerCommands, AScanReportsItsProgressUntilItEnds) {
    const std::int64_t size = 64 << 20;
    Rig.Open(Folder.WriteSparse("sparse", size, {}));
    Rig.Surface.SearchText = "absent";
    Rig.View.RunSearch();
    const auto& progress = Rig.Surface.Progress;
    ASSERT_GE(progress.size(), 70u);  // 64 MiB in 0.8 MiB intervals
    const std::int64_t total = size - 16;
    ScanProgress last;
    last.Offset = 16;
    for (const ScanProgress& p : progress) {
        EXPECT_GE(p.Done, last.Done);
        EXPECT_GE(p.Offset, last.Offset);  // every byte before it scanned
        EXPECT_LE(p.Offset, 16 + p.Done);
        EXPECT_GE(p.Seconds, last.Seconds);
        EXPECT_EQ(p.Total, total);
        last = p;
    }
    EXPECT_GT(last.Done, total / 2);
    EXPECT_LE(last.Done, total);
    EXPECT_EQ(Rig.Surface.ProgressEnds, 1);
    EXPECT_EQ(ScanProgressText({total / 4, total, 0x1000010, 0.01}), "25%  0x01000010  1,7 ГБ/с");
    EXPECT_EQ(ScanProgressText({5000000, 10000000, 0x10, 1.0}), "50%  0x00000010  5,0 МБ/с");
}

void Resize(const std::string& path, std::int64_t size) {
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size));
}

TEST_F(ViewerCommands, ReloadKeepsThePositionWithinTheNewRange) {
    const std::string path = Folder.Write("large", test::CountingBytes(128000));  // Max 7979
    Rig.Open(path);
    Rig.Bar.SetPosition(5000);
    Resize(path, 256000);
    Rig.View.Reload();
    EXPECT_EQ(Rig.Bar.Position(), 5000);
    EXPECT_EQ(Rig.Bar.Max(), 15979);
    EXPECT_EQ(Rig.Surface.Caption, test::ExpectedCaption(path, 256000));
    Resize(path, 64000);
    Rig.View.Reload();
    EXPECT_EQ(Rig.Bar.Position(), 3979);
    EXPECT_EQ(Rig.AddressOf(Rig.Memo.LineCount() - 1), "0000F9F0");
    EXPECT_EQ(Rig.Surface.Caption, test::ExpectedCaption(path, 64000));
}

// The message of the FileError a command raises, or "" when it raises none.
std::string ErrorOf(const std::function<void()>& command) {
    try {
        command();
    } catch (const FileError& error) {
        return error.what();
    }
    return {};
}

// A file deleted under F5 or follow, large or small: one error naming it and the reason,
// the view as it was; following stops then, and says nothing more.
TEST_F(ViewerCommands, ReloadAndFollowOfADeletedFileSayWhyOnce) {
    const struct {
        const char* What;
        std::int64_t Size;
        bool Follow;
    } cases[] = {{"large, F5", 128000, false},
                 {"small, F5", 1000, false},
                 {"large, followed", 128000, true},
                 {"small, followed", 1000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string path = Folder.Write(c.What, test::CountingBytes(c.Size));
        ViewerRig rig;
        rig.Open(path);
        rig.View.SetFollow(c.Follow);
        const std::string text = rig.Memo.Text();
        std::filesystem::remove(path);
        const auto command = [&] { c.Follow ? rig.View.FollowTick() : rig.View.Reload(); };
        EXPECT_EQ(ErrorOf(command), "Cannot open file \"" + path + "\". No such file or directory");
        EXPECT_EQ(rig.Surface.Caption, test::ExpectedCaption(path, c.Size));
        EXPECT_EQ(rig.Memo.Text(), text);
        EXPECT_FALSE(rig.View.Following());
        EXPECT_EQ(ErrorOf([&] { rig.View.FollowTick(); }), "");
    }
}

TEST_F(ViewerCommands, FollowKeepsAViewAtTheEndAtTheEnd) {
    const std::string path = Folder.Write("log", test::CountingBytes(64000));
    Rig.Open(path);
    Rig.View.FollowTick();  // off by default: nothing happens
    Rig.Bar.SetPosition(Rig.Bar.Max());
    Rig.View.SetFollow(true);
    Resize(path, 64000 + 320);  // 20 rows more
    Rig.View.FollowTick();
    EXPECT_EQ(Rig.Bar.Max(), 3999);
    EXPECT_EQ(Rig.Bar.Position(), 3999);
    EXPECT_EQ(Rig.AddressOf(Rig.Memo.LineCount() - 1), "0000FB30");
    EXPECT_EQ(Rig.Surface.Caption, test::ExpectedCaption(path, 64320));

    // Away from the end the page stays, and shows the new bytes it holds.
    Rig.Bar.SetPosition(10);
    Resize(path, 64320 + 16);
    Rig.View.FollowTick();
    EXPECT_EQ(Rig.Bar.Position(), 10);
    EXPECT_EQ(Rig.Bar.Max(), 4000);

    // A file that shrinks is shown at its new end, from the bytes it still has.
    Resize(path, 64000 + 8);
    Rig.View.FollowTick();
    EXPECT_EQ(Rig.Bar.Max(), 3979);
    EXPECT_EQ(Rig.Bar.Position(), 3979);
    EXPECT_EQ(Rig.LastLine().substr(0, 12), "0000FA00: 00");
    EXPECT_EQ(Rig.Surface.Caption, test::ExpectedCaption(path, 64008));
}

// At the file's end: the hex page at the bar's Max; a text page, whole, ending at the file's
// end (the bar's Max would show a third of one, a few lines at the top of an empty pane).
bool AtFileEnd(const ViewerRig& rig) {
    const ViewState& state = rig.View.State();
    if (!state.TextView) return rig.Bar.Position() == rig.Bar.Max();
    const std::int64_t end = state.PageOffset + TextPageBytes(state.LinesPerPage);
    return end >= state.ViewFileSize && end < state.ViewFileSize + PageRowBytes;
}

// Text pages of short lines hold more lines than the pane shows: following at the end keeps
// the newest in sight, as a tail of the log should.
TEST_F(ViewerCommands, FollowInTextPagesShowsTheNewestLines) {
    std::string lines;
    for (int i = 0; lines.size() < 70000; ++i) lines += "n" + std::to_string(10000 + i) + "\r\n";
    const std::string path = Folder.Write("log", lines);
    Rig.Open(path);
    Rig.View.Button5Click();  // text pages
    Rig.Bar.SetPosition(Rig.Bar.Max());
    Rig.View.SetFollow(true);
    std::ofstream(path, std::ios::app) << "one\r\ntwo\r\nnewest";
    Rig.View.FollowTick();
    EXPECT_TRUE(AtFileEnd(Rig));
    EXPECT_EQ(Rig.LastLine(), "newest");
    EXPECT_GT(Rig.Memo.LineCount(), Rig.View.State().LinesPerPage);  // more than the pane shows
    EXPECT_TRUE(Rig.Memo.EndInView());
}

// F5 and a follow tick read the whole text again and keep the reader where they were: the
// selection and the first line on view. A view at the end follows the end, like tail -f; a
// caret at the end does too, and leaves the view where it was scrolled.
TEST_F(ViewerCommands, ReloadAndFollowKeepTheReadingPositionInTheWholeText) {
    std::string lines;
    for (int i = 0; i < 2000; ++i) lines += "line " + std::to_string(1000 + i) + "\r\n";
    const struct {
        const char* What;
        void (Viewer::*Command)();
    } ways[] = {{"F5", &Viewer::Reload}, {"follow", &Viewer::FollowTick}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.What);
        const std::string path = Folder.Write(way.What, lines);
        ViewerRig rig;
        rig.Open(path);
        rig.View.SetFollow(true);
        const std::int64_t top = rig.Memo.LineStart(1900), caret = rig.Memo.LineStart(1950);
        rig.Memo.SetFirstVisibleIndex(top);
        rig.Memo.SetSelStart(caret);
        rig.Memo.SetSelLength(4);
        std::ofstream(path, std::ios::app) << "appended\r\n";
        (rig.View.*way.Command)();
        ASSERT_EQ(rig.Memo.LineCount(), 2001);
        EXPECT_EQ(rig.Memo.FirstVisibleIndex(), top);
        EXPECT_EQ(rig.Memo.SelStart(), caret);
        EXPECT_EQ(rig.Memo.SelLength(), 4);

        rig.Memo.SetSelStart(static_cast<std::int64_t>(rig.Memo.Text().size()));
        std::ofstream(path, std::ios::app) << "more\r\n";
        (rig.View.*way.Command)();
        EXPECT_EQ(rig.LastLine(), "more");
        EXPECT_EQ(rig.Memo.SelStart(), static_cast<std::int64_t>(rig.Memo.Text().size()));
        EXPECT_EQ(rig.Memo.FirstVisibleIndex(), top);

        rig.Memo.SetSelStart(caret);
        rig.Memo.SetFirstVisibleIndex(static_cast<std::int64_t>(rig.Memo.Text().size()));
        std::ofstream(path, std::ios::app) << "last\r\n";
        (rig.View.*way.Command)();
        EXPECT_TRUE(rig.Memo.EndInView());
        EXPECT_EQ(rig.Memo.FirstVisibleIndex(), rig.Memo.LineStart(2002));
        EXPECT_EQ(rig.Memo.SelStart(), caret);
        EXPECT_TRUE(rig.Dialogs.Messages.empty());
    }
}

// A followed text that grows past the whole-file limit goes on in text pages where it was
// read: the page of the top line's byte where characters are bytes, else the last page.
TEST_F(ViewerCommands, FollowOfATextGrownLargeGoesOnInTextPages) {
    std::string lines;
    for (int i = 0; i < 5000; ++i) lines += "line " + std::to_string(1000 + i) + "\r\n";
    const std::int64_t readingTop = std::int64_t{3000} * 11;  // the start of "line 4000"
    const struct {
        const char* What;
        CodePageMode Mode;
        bool AtEnd;
        bool TextView;
        std::int64_t PageOffset;  // -1: the last page
    } cases[] = {
        {"WIN at the end", CodePageMode::Win, true, true, -1},
        {"WIN reading", CodePageMode::Win, false, true, readingTop / 16 * 16},
        {"KOI8-R reading", CodePageMode::Koi8r, false, true, readingTop / 16 * 16},
        {"UTF-8 reading: no byte of its own", CodePageMode::Utf8, false, true, -1},
        {"UCODE at the end: its text pages would be raw", CodePageMode::Ucode, true, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string path = Folder.Write("grows", lines);
        ViewerRig rig;
        rig.Open(path);
        rig.View.ChooseCodePage(c.Mode);
        rig.View.SetFollow(true);
        const auto size = static_cast<std::int64_t>(rig.Memo.Text().size());
        rig.Memo.SetFirstVisibleIndex(c.AtEnd ? size : readingTop);
        rig.Memo.SetSelStart(readingTop + 2);
        std::ofstream(path, std::ios::app) << std::string(20000, 'T');
        rig.View.FollowTick();
        ASSERT_FALSE(rig.View.State().WholeFileView);
        EXPECT_EQ(rig.View.State().TextView, c.TextView);
        if (c.PageOffset < 0) {
            EXPECT_TRUE(AtFileEnd(rig));
            EXPECT_TRUE(rig.LastLine().ends_with("TTTT")) << rig.LastLine();
        } else {
            EXPECT_EQ(rig.View.State().PageOffset, c.PageOffset);
            EXPECT_EQ(rig.Memo.Text().find("line 4000"), readingTop % 16);
        }
        rig.Bar.SetPosition(rig.Bar.Max());  // then on like tail -f, in the same pages
        std::ofstream(path, std::ios::app) << std::string(1600, 'U');
        rig.View.FollowTick();
        EXPECT_TRUE(AtFileEnd(rig));
        EXPECT_EQ(rig.View.State().TextView, c.TextView);
        EXPECT_TRUE(rig.Dialogs.Messages.empty());
    }
}

// Rewritten in place, the same size: the page on view is read again, never left stale.
TEST_F(ViewerCommands, FollowRereadsAFileRewrittenInPlace) {
    const std::string path = Folder.Write("data", test::CountingBytes(64000));
    Rig.Open(path);
    Rig.Bar.SetPosition(10);
    Rig.View.SetFollow(true);
    Rig.View.FollowTick();
    const std::string before = Rig.Memo.Text();
    std::fstream(path, std::ios::in | std::ios::out | std::ios::binary).seekp(0xA0) << "NEW";
    // Past the clock's granularity, as any later write is.
    std::filesystem::last_write_time(
        path, std::filesystem::last_write_time(path) + std::chrono::seconds(1));
    Rig.View.FollowTick();
    EXPECT_EQ(Rig.Bar.Position(), 10);
    EXPECT_NE(Rig.Memo.Text(), before);
    EXPECT_EQ(Rig.Memo.LineText(1).substr(0, 18), "000000A0: 4E 45 57");
}

// Replaced by a file of the same size that keeps the old one's time of change: another
// file moved over it, or its bytes rewritten and the time set back. Follow reads it again.
TEST_F(ViewerCommands, FollowSeesASameSizeReplacementThatKeepsTheOldTime) {
    namespace fs = std::filesystem;
    const struct {
        const char* What;
        bool Moved;
    } cases[] = {{"another file moved over it", true}, {"rewritten, the time set back", false}};
    for (const auto& c : cases) {
        ViewerRig rig;
        const std::string path = Folder.Write("data", test::CountingBytes(64000));
        rig.Open(path);
        rig.View.SetFollow(true);
        const fs::file_time_type time = fs::last_write_time(path);
        // Past the kernel's clock tick, so that a time of status change can differ.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::string bytes = test::CountingBytes(64000);
        bytes.replace(0, 3, "NEW");
        if (c.Moved) {
            fs::rename(Folder.Write("new", bytes), path);
        } else {
            std::fstream(path, std::ios::in | std::ios::out | std::ios::binary) << "NEW";
        }
        fs::last_write_time(path, time);
        rig.View.FollowTick();
        EXPECT_EQ(rig.Memo.LineText(0).substr(0, 18), "00000000: 4E 45 57") << c.What;
    }
}

TEST_F(ViewerCommands, FollowInTheWholeTextAndOffForAnotherFile) {
    const std::string path = Folder.Write("log", "one\r\n");
    Rig.Open(path);
    Rig.View.SetFollow(true);
    Rig.Memo.SetSelStart(5);  // at the end
    std::ofstream(path, std::ios::app) << "two\r\n";
    Rig.View.FollowTick();
    EXPECT_EQ(Rig.Memo.Text(), "one\r\ntwo\r\n");
    EXPECT_EQ(Rig.Memo.SelStart(), 10);
    EXPECT_TRUE(Rig.View.Following());

    Rig.Open(Folder.Write("other", "x"));
    EXPECT_FALSE(Rig.View.Following());
    std::ofstream(path, std::ios::app) << "three\r\n";
    Rig.View.FollowTick();
    EXPECT_EQ(Rig.Memo.Text(), "x");
}

}  // namespace
}  // namespace sorvel
