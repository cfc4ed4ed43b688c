// The search command on the viewer: hex pages searched in the file's bytes, the whole-file
// view in the shown text, text pages refused; what the bar, the pane and the user see.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "TempFolder.h"
#include "ViewerTestRig.h"

namespace sorvel {
namespace {

using test::ViewerRig;

// A 64-bit constant, because 4 * GiB and the offsets built on it do not fit a 32-bit int.
constexpr std::int64_t GiB = 1LL << 30;
constexpr const char* NothingFound = "Ничего не найдено";

using Markers = std::vector<std::pair<std::int64_t, std::string>>;

// Dots fill the file so that no searched letter occurs outside the markers. A marker must lie
// wholly inside size: one running over the end would lengthen the string, and an offset past the
// end makes replace throw. Where markers overlap, the later one wins.
std::string FileWith(std::int64_t size, const Markers& markers) {
    std::string bytes(static_cast<std::size_t>(size), '.');
    for (const auto& [offset, text] : markers)
        bytes.replace(static_cast<std::size_t>(offset), text.size(), text);
    return bytes;
}

// The fixed seed makes a failure repeatable. Letters alone are produced, since Swapped relies on
// that, and with both cases mixed a long pattern has to be folded in both directions.
std::string RandomLetters(std::size_t size) {
    std::mt19937 rng(5);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>((rng() % 2 ? 'a' : 'A') + rng() % 26);
    return bytes;
}

// Flips bit 0x20, so 'a' (0x61) becomes 'A' (0x41) and back. Other characters would turn into
// something else: '0' (0x30) becomes the control code 0x10.
std::string Swapped(std::string text) {
    for (char& c : text) c = static_cast<char>(c ^ 0x20);  // Latin letters: the other case
    return text;
}

// Cuts the selection out of the pane's text, giving "" when nothing is selected. A selection start
// past the end of the text makes substr throw, which fails the test.
std::string Selected(const ViewerRig& rig) {
    return rig.Memo.Text().substr(static_cast<std::size_t>(rig.Memo.SelStart()),
                                  static_cast<std::size_t>(rig.Memo.SelLength()));
}

// Opens the file in hex pages, a small one through the TXT - HEX button.
void OpenHex(ViewerRig& rig, const std::string& path) {
    // The button is pressed in the whole-file view alone, because on a larger file already in hex
    // pages the same button leads to text pages. The ASSERT leaves just this helper on failure;
    // the calling test runs on.
    rig.Open(path);
    if (rig.View.State().WholeFileView) rig.View.Button5Click();
    ASSERT_FALSE(rig.View.State().TextView);
}

struct Step {
    std::int64_t Position;  // the bar after the search
    std::string Address;    // the address then selected; "" when nothing was found
};

struct HexCase {
    const char* What;
    std::int64_t Size;
    Markers Put;
    // The bar counts 16-byte rows, and the search starts at the row after it: (StartPosition + 1)
    // * 16, so position 10 searches from offset 176.
    std::int64_t StartPosition;
    std::string Pattern;
    // A step that finds nothing must be the last of its case: the messages are not cleared between
    // steps, and a successful step expects none.
    std::vector<Step> Steps;  // one search each, in turn
};

// A hit at offset p puts the bar at p / 16, or at its maximum if that is less, and selects the
// address of row p / 16. The page begins one row above the bar, so the found row is normally the
// second line, and the next search starts just below it.
TEST(RunSearchTest, HexPagesSearchTheFileFromTheRowAfterTheBar) {
    const std::string cyrMixed = "\xCF\xF0\xC8\xE2\xC5\xF2";  // ПрИвЕт
    const std::string cyrSmall = "\xEF\xF0\xE8\xE2\xE5\xF2";  // привет
    const std::string letters = RandomLetters(5000);
    // In the first case "wxyz" covers 8206 to 8209 and so crosses 8208, which is 8192 bytes past
    // the start offset 16. Its row is 8206 / 16 = 512, address 0x2000, and the marker at 8176 puts
    // the same digits into the text of row 511. For 64000 bytes the bar ends at 4000 rows - 21 =
    // 3979: the hit at 63990 is in row 3999, the bar stops at 3979, and the next search from row
    // 3980 meets it again.
    const HexCase cases[] = {
        {"across a block boundary, the address also in the row above",
         20000,
         {{8206, "wxyz"}, {8176, "00002000"}},
         0,
         "WXYZ",
         {{512, "00002000"}, {512, ""}}},
        {"exactly at the start offset", 64000, {{176, "abc"}}, 10, "abc", {{11, "000000B0"}}},
        {"the page's first two rows are not searched",
         64000,
         {{144, "abc"}, {160, "abc"}},
         10,
         "abc",
         {{10, ""}}},
        {"a second hit in the same row is passed over",
         64000,
         {{320, "abc"}, {328, "abc"}, {640, "abc"}},
         0,
         "abc",
         {{20, "00000140"}, {40, "00000280"}}},
        {"beyond the bar's maximum, found again and again",
         64000,
         {{63990, "abc"}},
         0,
         "ABC",
         {{3979, "0000F9F0"}, {3979, "0000F9F0"}}},
        {"a file of one page",
         300,
         {{20, "abc"}, {100, "abc"}},
         0,
         "abc",
         {{1, "00000010"}, {1, "00000060"}, {1, "00000060"}}},
        {"Cyrillic in both cases", 64000, {{1000, cyrMixed}}, 0, cyrSmall, {{62, "000003E0"}}},
        {"1000 characters",
         64000,
         {{30000, letters.substr(0, 1000)}},
         0,
         Swapped(letters.substr(0, 1000)),
         {{1875, "00007530"}}},
        {"5000 characters", 64000, {{30000, letters}}, 0, Swapped(letters), {{1875, "00007530"}}},
    };
    test::TempFolder folder;
    for (const HexCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case rewrites the same file name and gets a fresh rig, so no selection, message or
        // bar position carries over from the case before.
        const std::string path = folder.Write("file", FileWith(c.Size, c.Put));
        ViewerRig rig;
        OpenHex(rig, path);
        rig.Bar.SetPosition(c.StartPosition);
        rig.Surface.SearchText = c.Pattern;
        for (const Step& step : c.Steps) {
            const int focusBefore = rig.Memo.FocusCount();
            // Disabled beforehand so that the check below proves the search itself enables the
            // bar.
            rig.Bar.SetEnabled(false);
            rig.View.Edit1Enter();
            EXPECT_FALSE(rig.Memo.WordWrap());
            EXPECT_TRUE(rig.Bar.Enabled());
            EXPECT_EQ(rig.Bar.Position(), step.Position);
            if (step.Address.empty()) {
                ASSERT_EQ(rig.Dialogs.Messages.size(), 1u);
                EXPECT_EQ(rig.Dialogs.Messages[0].Text, NothingFound);
                EXPECT_EQ(rig.Dialogs.Messages[0].Icon, MessageIcon::Information);
                // A failed search in hex pages leaves the focus where it was, unlike one in the
                // whole-file view.
                EXPECT_EQ(rig.Memo.FocusCount(), focusBefore);
            } else {
                EXPECT_TRUE(rig.Dialogs.Messages.empty());
                EXPECT_EQ(Selected(rig), step.Address);
                EXPECT_EQ(rig.Memo.FocusCount(), focusBefore + 1);
            }
        }
    }
}

// Past 4 GiB the address has more than 8 digits: the whole address is found and selected.
TEST(RunSearchTest, AddressesPastFourGiB) {
    test::TempFolder folder;
    const std::string path =
        folder.WriteSparse("sparse", 4 * GiB + 65536, {{4 * GiB + 0x125, "Marker"}});
    ViewerRig rig;
    OpenHex(rig, path);
    // The scan starts at 4 GiB - 64, just below the boundary, so offsets cross 32 bits while it
    // runs. The hit's row lies well below the bar's maximum, so the position is not cut.
    rig.Bar.SetPosition(4 * GiB / 16 - 5);
    rig.Surface.SearchText = "marker";
    rig.View.Button3Click();
    EXPECT_EQ(rig.Bar.Position(), (4 * GiB + 0x125) / 16);
    EXPECT_EQ(Selected(rig), "100000120");
    // The found row is the second line of the page, as the page starts one row above it.
    EXPECT_EQ(rig.Memo.SelStart(), rig.Memo.LineStart(1));
}

TEST(RunSearchTest, NoTextToSearchFindsNothing) {
    test::TempFolder folder;
    const std::string path = folder.Write("file", FileWith(64000, {{500, "abc"}}));
    // An absent text and an empty one must end alike: no match at every offset, just the message
    // and the bar left in place.
    for (const auto& text : {std::optional<std::string>(), std::optional<std::string>("")}) {
        ViewerRig rig;
        OpenHex(rig, path);
        rig.Bar.SetEnabled(false);
        rig.Surface.SearchText = text;  // nothing: a character Windows-1251 lacks
        rig.View.Button3Click();
        EXPECT_TRUE(rig.Bar.Enabled());
        EXPECT_EQ(rig.Bar.Position(), 0);
        ASSERT_EQ(rig.Dialogs.Messages.size(), 1u);
        EXPECT_EQ(rig.Dialogs.Messages[0].Text, NothingFound);
    }
}

// "журнала" in UTF-8 at 1000 and in KOI8-R at 3000: each mode finds its own, both ways,
// and the other modes pass over both.
TEST(RunSearchTest, HexPagesSearchTheTextInTheModesEncoding) {
    const std::string utf8 = "\xD0\xB6\xD1\x83\xD1\x80\xD0\xBD\xD0\xB0\xD0\xBB\xD0\xB0";
    const std::string koi8r = "\xD6\xD5\xD2\xCE\xC1\xCC\xC1";
    struct ModeCase {
        CodePageMode Mode;
        std::int64_t Position;  // the bar after a search forward from the start, and back
        std::string Address;    // from the end; "" when nothing is found either way
    };
    // 1000 / 16 = 62, address 0x3E0; 3000 / 16 = 187, address 0xBB0.
    const ModeCase cases[] = {{CodePageMode::Utf8, 62, "000003E0"},
                              {CodePageMode::Koi8r, 187, "00000BB0"},
                              {CodePageMode::Win, 0, ""},
                              {CodePageMode::Dos, 0, ""}};
    test::TempFolder folder;
    const std::string path = folder.Write("log", FileWith(64000, {{1000, utf8}, {3000, koi8r}}));
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(ModeCaption(c.Mode));
        ViewerRig rig;
        OpenHex(rig, path);
        rig.View.ChooseCodePage(c.Mode);
        // Choosing a mode may leave the viewer in text pages, where the search is refused, so the
        // view is brought back to hex.
        if (rig.View.State().TextView) rig.View.Button5Click();
        // The typed text is in Windows-1251 and in capitals, while the file holds small letters,
        // so a hit needs both the conversion to the mode's encoding and case folding there.
        rig.Surface.SearchText = "\xC6\xD3\xD0\xCD\xC0\xCB\xC0";  // ЖУРНАЛА
        for (const bool backward : {false, true}) {
            const std::int64_t start = backward ? rig.Bar.Max() : 0;
            rig.Bar.SetPosition(start);
            if (backward) {
                rig.View.SearchPrevious();
            } else {
                rig.View.Edit1Enter();
            }
            // Without a hit the bar stays at the start of that direction, 0 or its maximum.
            EXPECT_EQ(rig.Bar.Position(), c.Address.empty() ? start : c.Position);
            if (!c.Address.empty()) {
                EXPECT_EQ(Selected(rig), c.Address);
            }
        }
        // Messages add up over both directions, one for each failed search.
        EXPECT_EQ(rig.Dialogs.Messages.size(), c.Address.empty() ? 2u : 0u);
    }
}

TEST(RunSearchTest, WholeFileViewSearchesTheShownText) {
    test::TempFolder folder;
    ViewerRig rig;
    rig.Open(folder.Write("small", "Abc\r\nxx ABC"));
    rig.Surface.SearchText = "abc";
    rig.View.Edit1Enter();
    EXPECT_FALSE(rig.Memo.WordWrap());
    // The first search includes the caret's own position, so a match at 0 is found; hex pages
    // would begin at the second row.
    EXPECT_EQ(rig.Memo.SelStart(), 0);
    rig.View.Edit1Enter();
    // The search goes on after the current selection. "Abc", CR LF and "xx " take 8 characters, so
    // the second match starts at 8.
    EXPECT_EQ(rig.Memo.SelStart(), 8);
    EXPECT_TRUE(rig.Dialogs.Messages.empty());
    rig.View.Edit1Enter();
    // With no further match the search does not wrap round, and the old selection stays.
    EXPECT_EQ(rig.Memo.SelStart(), 8);
    rig.Surface.SearchText.reset();
    const int focusBefore = rig.Memo.FocusCount();
    rig.View.Edit1Enter();
    // The pane takes the focus here even though there was no text to search for.
    EXPECT_EQ(rig.Memo.FocusCount(), focusBefore + 1);
    ASSERT_EQ(rig.Dialogs.Messages.size(), 2u);
    for (const auto& message : rig.Dialogs.Messages) {
        EXPECT_FALSE(message.Plain);
        EXPECT_EQ(message.Text, NothingFound);
        EXPECT_EQ(message.Icon, MessageIcon::Information);
    }
}

// Any typed text. In UTF-8, UCODE and KOI8-R the whole-file view folds by Unicode's simple
// case folding; WIN and DOS compare as they always did.
TEST(RunSearchTest, WholeFileViewFoldsByUnicodeWhereTheModeHasIt) {
    const struct {
        const char* What;
        CodePageMode Mode;
        std::string File;
        std::string Typed;                 // UTF-8
        // Both count characters, not bytes: the seven Greek letters take 14 bytes in UTF-8 but
        // give a length of 7, and the emoji counts as one, so the Chinese text starts at 1.
        std::int64_t SelStart, SelLength;  // -1: not found
    } cases[] = {
        {"final sigma", CodePageMode::Utf8, "x ΣΊΣΥΦΟΣ", "σίσυφος", 2, 7},
        {"the Kelvin sign", CodePageMode::Utf8, "x \u212A", "k", 2, 1},
        {"long s", CodePageMode::Utf8, "long \u017F", "S", 5, 1},
        {"İ stays itself", CodePageMode::Utf8, "i I ı", "İ", -1, 0},
        {"Chinese after an emoji", CodePageMode::Utf8, "😀中文", "中文", 1, 2},
        {"UCODE", CodePageMode::Ucode, std::string("\x95\x03\xBB\x03\xBB\x03", 6), "ΕΛΛ", 0, 3},
        {"KOI8-R box drawing", CodePageMode::Koi8r, "\x95\x80\x96 \xF0\xD2\xC9", "─", 1, 1},
        {"KOI8-R Cyrillic", CodePageMode::Koi8r, "\x95\x80\x96 \xF0\xD2\xC9", "ПРИ", 4, 3},
        {"WIN as it was", CodePageMode::Win, "\xCF\xF0\xE8", "при", 0, 3},
        {"WIN lacks Greek", CodePageMode::Win, "abc", "α", -1, 0},
    };
    test::TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ViewerRig rig;
        rig.Open(folder.Write("small", c.File));
        rig.View.ChooseCodePage(c.Mode);
        // This field takes UTF-8, so it can carry characters that Windows-1251 lacks, which
        // SearchText cannot.
        rig.Surface.SearchUtf8 = c.Typed;
        rig.View.Edit1Enter();
        EXPECT_EQ(rig.Dialogs.Messages.size(), c.SelStart < 0 ? 1u : 0u);
        if (c.SelStart < 0) continue;
        EXPECT_EQ(rig.Memo.SelStart(), c.SelStart);
        EXPECT_EQ(rig.Memo.SelLength(), c.SelLength);
    }
}

// The in-file search in UTF-8 takes the nearest of a typed text's forms of every length.
TEST(RunSearchTest, HexPagesFindTheNearestFormOfAnyLengthInUtf8) {
    test::TempFolder folder;
    const std::string path = folder.Write(
        "log", FileWith(200000, {{1000, "\xE2\x84\xAA"}, {5000, "k"}, {9000, "中文"}}));
    ViewerRig rig;
    OpenHex(rig, path);
    rig.View.ChooseCodePage(CodePageMode::Utf8);
    // "K" matches both the three-byte Kelvin sign at 1000 and the single byte "k" at 5000. Looking
    // for one form through the whole file before the other could jump to 5000 and miss the nearer
    // hit.
    rig.Surface.SearchUtf8 = "K";
    rig.View.Edit1Enter();
    EXPECT_EQ(rig.Bar.Position(), 1000 / 16);
    rig.View.Edit1Enter();
    EXPECT_EQ(rig.Bar.Position(), 5000 / 16);
    rig.View.SearchPrevious();
    EXPECT_EQ(rig.Bar.Position(), 1000 / 16);
    rig.Surface.SearchUtf8 = "中文";
    rig.View.Edit1Enter();
    EXPECT_EQ(rig.Bar.Position(), 9000 / 16);
    EXPECT_TRUE(rig.Dialogs.Messages.empty());
}

TEST(RunSearchTest, TextPagesRefuseTheSearch) {
    test::TempFolder folder;
    ViewerRig rig;
    rig.Open(folder.Write("file", FileWith(64000, {{500, "abc"}})));
    // A file of this size opens in hex pages, and the button turns them into text pages.
    rig.View.Button5Click();
    ASSERT_TRUE(rig.View.State().TextView);
    // Switched on first, so the check below shows that even a refused search turns word wrap off.
    rig.Memo.SetWordWrap(true);
    rig.Surface.SearchText = "abc";
    rig.View.Button3Click();
    EXPECT_FALSE(rig.Memo.WordWrap());
    // The pattern is present at 500, so an unmoved bar shows that no search took place.
    EXPECT_EQ(rig.Bar.Position(), 0);
    ASSERT_EQ(rig.Dialogs.Messages.size(), 1u);
    EXPECT_TRUE(rig.Dialogs.Messages[0].Plain);
    EXPECT_EQ(rig.Dialogs.Messages[0].Text, "Файл большой! Включи - HEX ");
}

TEST(RunSearchTest, WithoutAFile) {
    ViewerRig rig;
    rig.Bar.SetEnabled(false);
    rig.Surface.SearchText = "abc";
    rig.View.Button3Click();  // the button does nothing
    EXPECT_TRUE(rig.Memo.WordWrap());
    EXPECT_FALSE(rig.Bar.Enabled());
    rig.View.Edit1Enter();  // Enter switches word wrap off and enables the bar
    EXPECT_FALSE(rig.Memo.WordWrap());
    EXPECT_TRUE(rig.Bar.Enabled());
    EXPECT_TRUE(rig.Dialogs.Messages.empty());
    EXPECT_EQ(rig.Memo.FocusCount(), 0);
}

// Commands run while the scan lets events through: pages move, the window is asked to
// close. The result lands on the bar and the page as they are when the scan returns.
TEST(RunSearchTest, CommandsDuringTheScan) {
    test::TempFolder folder;
    const std::int64_t size = std::int64_t{8} * 1024 * 1024;
    const std::int64_t at = size - 1000;
    ViewerRig rig;
    OpenHex(rig, folder.WriteSparse("sparse", size, {{at, "needle"}}));
    // Runs each time the scan lets events through, moving the page under it. Escape is sent at the
    // third call alone, hence the single close request expected at the end.
    rig.Dialogs.OnProcessEvents = [&rig] {
        rig.View.Memo1KeyDown(NavKey::PageDown);
        rig.View.WheelStep(false);
        if (rig.Dialogs.ProcessCount == 3) rig.View.Memo1KeyDown(NavKey::Escape);
    };
    rig.Surface.SearchText = "NEEDLE";
    rig.View.Button3Click();
    // Calls well past the third show that Escape did not end the scan.
    EXPECT_GE(rig.Dialogs.ProcessCount, 9);
    // The hit at 8387608 gives row 524225 and address 0x7FFC10, whatever row the paging had
    // reached meanwhile.
    EXPECT_EQ(rig.Bar.Position(), at / 16);
    EXPECT_EQ(rig.View.State().PageOffset, (at / 16 - 1) * 16);
    EXPECT_EQ(Selected(rig), "007FFC10");
    EXPECT_EQ(rig.Surface.CloseRequests, 1);
}

}  // namespace
}  // namespace sorvel
