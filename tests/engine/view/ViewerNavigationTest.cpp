// Navigation: keys and wheel steps on the page bar, Esc, and the TXT - HEX switch.
#include <gtest/gtest.h>

#include <string>

#include "TempFolder.h"
#include "ViewerTestRig.h"

namespace sorvel {
namespace {

using test::AsViewText;
using test::ViewerRig;

// One key in the text pane, or one wheel notch.
struct Step {
    // Press and Name test Wheel first, so a wheel step leaves this at Other and the value is not
    // read.
    NavKey Key = NavKey::Other;
    int Wheel = 0;  // -1 a notch up, +1 a notch down, 0 a key
};
constexpr Step WheelUp{NavKey::Other, -1};
constexpr Step WheelDown{NavKey::Other, 1};

// A nonzero Wheel wins over Key. WheelStep is told just the direction, true for up, so the sign of
// Wheel matters and its size does not.
void Press(Viewer& view, Step step) {
    if (step.Wheel != 0) {
        view.WheelStep(step.Wheel < 0);
    } else {
        view.Memo1KeyDown(step.Key);
    }
}

std::string Name(Step step) {
    return step.Wheel != 0 ? "wheel " + std::to_string(step.Wheel)
                           : "key " + std::to_string(static_cast<int>(step.Key));
}

// The address expected on the first hex row at a bar position. Positions count rows from 1, and 0
// shares the first page with 1: both give 00000000, while 24 gives 23 * 16 = 368, printed as
// 00000170.
std::string Address(std::int64_t position) {
    char text[24];
    std::snprintf(text, sizeof text, "%08llX",
                  static_cast<unsigned long long>(position > 1 ? (position - 1) * 16 : 0));
    return text;
}

class ViewerNavigation : public ::testing::Test {
protected:
    test::TempFolder Folder;
    // Must stay below Folder, because members are initialised in order and this one writes through
    // it. 64000 bytes make 4000 rows of 16; position 3979 starts after 3978 of them, which leaves
    // 22 rows for a pane that holds 23.
    std::string Large = Folder.Write("large", test::CountingBytes(64000));  // Max 3979
};

TEST_F(ViewerNavigation, StepsMoveTheBarAndRenderOnlyOnAChange) {
    struct Case {
        std::int64_t Start;
        Step Key;
        std::int64_t Expected;
    };
    // A page step is 23 rows and the result is held to 1..3979: 30 - 23 = 7, 23 - 23 = 0 is raised
    // to 1, and 3970 + 23 = 3993 is cut to 3979. Position 0 is special: Up and a wheel notch up
    // leave it alone, while Home and PageUp turn it into 1.
    const Case cases[] = {
        {0, Step{NavKey::Down}, 1},
        {0, WheelDown, 1},
        {0, Step{NavKey::Up}, 0},
        {1, Step{NavKey::Up}, 1},
        {0, WheelUp, 0},
        {1, WheelUp, 1},
        {5, Step{NavKey::Up}, 4},
        {5, WheelUp, 4},
        {3978, Step{NavKey::Down}, 3979},
        {3979, Step{NavKey::Down}, 3979},
        {3979, WheelDown, 3979},
        {0, Step{NavKey::Home}, 1},
        {1, Step{NavKey::Home}, 1},
        {7, Step{NavKey::End}, 3979},
        {3979, Step{NavKey::End}, 3979},
        {0, Step{NavKey::PageUp}, 1},
        {23, Step{NavKey::PageUp}, 1},
        {24, Step{NavKey::PageUp}, 1},
        {30, Step{NavKey::PageUp}, 7},
        {1, Step{NavKey::PageUp}, 1},
        {1, Step{NavKey::PageDown}, 24},
        {3970, Step{NavKey::PageDown}, 3979},
        {3979, Step{NavKey::PageDown}, 3979},
        {5, Step{NavKey::Other}, 5},
        {5, Step{NavKey::Escape}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Start) + " " + Name(c.Key));
        ViewerRig rig;
        rig.Open(Large);
        // Moving the bar renders a page itself, so the start position is set before the writes are
        // counted; otherwise that write would be taken for the step's.
        rig.Bar.SetPosition(c.Start);
        const int writes = rig.Memo.WriteCount();
        Press(rig.View, c.Key);
        EXPECT_EQ(rig.Bar.Position(), c.Expected);
        // A move from 0 to 1 counts as a change too: the pane is written again although both
        // positions show the page at address 0.
        EXPECT_EQ(rig.Memo.WriteCount() != writes, c.Start != c.Expected);
        EXPECT_EQ(rig.AddressOf(0), Address(c.Expected));
    }
}

// 300 bytes fill 19 rows of a 23-row pane, so there is nothing to page through, yet the bar can
// still go from 0 to 1. That one move enables the bar and rewrites the same page; a second press
// finds the bar at its Max and writes nothing.
TEST_F(ViewerNavigation, OnePageFileEnablesItsBarOnTheFirstStep) {
    const std::string small = Folder.Write("300", test::CountingBytes(300));
    for (const Step step :
         {Step{NavKey::Down}, Step{NavKey::PageDown}, Step{NavKey::End}, WheelDown}) {
        SCOPED_TRACE(Name(step));
        ViewerRig rig;
        rig.Open(small);
        // A small file opens as whole text, so one click is needed to reach the paged hex view
        // with its disabled bar.
        rig.View.Button5Click();
        ASSERT_FALSE(rig.Bar.Enabled());
        const std::string page = rig.Memo.Text();
        int writes = rig.Memo.WriteCount();
        Press(rig.View, step);
        EXPECT_EQ(rig.Bar.Position(), 1);
        EXPECT_TRUE(rig.Bar.Enabled());
        EXPECT_GT(rig.Memo.WriteCount(), writes);
        EXPECT_EQ(rig.Memo.Text(), page);
        writes = rig.Memo.WriteCount();
        Press(rig.View, step);
        EXPECT_EQ(rig.Memo.WriteCount(), writes) << "after that nothing moves";
    }
}

// With a small file shown whole, or with no file, the navigation keys reach neither the bar nor
// the pane. Home is a telling case, since in a paged view it would take the bar from 0 to 1.
TEST_F(ViewerNavigation, KeysActOnlyOnAPagedViewWithText) {
    const std::string small = Folder.Write("small", "one\r\ntwo\r\nthree\r\nfour");
    ViewerRig whole;
    whole.Open(small);
    ViewerRig none;
    for (ViewerRig* rig : {&whole, &none}) {
        const int writes = rig->Memo.WriteCount();
        for (const Step step :
             {Step{NavKey::Down}, Step{NavKey::PageDown}, Step{NavKey::End}, Step{NavKey::Home}})
            Press(rig->View, step);
        EXPECT_EQ(rig->Bar.Position(), 0);
        EXPECT_EQ(rig->Memo.WriteCount(), writes);
    }
}

TEST_F(ViewerNavigation, WheelScrollsTheWholeTextByOneLine) {
    ViewerRig rig;
    rig.Open(Folder.Write("small", "one\r\ntwo\r\nthree\r\nfour"));
    for (const Step step : {WheelDown, WheelDown, WheelUp}) Press(rig.View, step);
    EXPECT_EQ(rig.Memo.TopLine(), 1);
    EXPECT_EQ(rig.Bar.Position(), 0);
}

// Unlike the keys, the wheel moves the bar even with no file on view. The bar then stops at 100,
// so the last two of the 102 notches have no effect and one notch up gives 99.
TEST_F(ViewerNavigation, WheelWithNoFileMovesTheBarAndShowsNothing) {
    ViewerRig rig;
    for (int i = 0; i < 102; ++i) Press(rig.View, WheelDown);
    EXPECT_EQ(rig.Bar.Position(), 100);
    Press(rig.View, WheelUp);
    EXPECT_EQ(rig.Bar.Position(), 99);
    EXPECT_EQ(rig.Memo.WriteCount(), 0);
}

TEST_F(ViewerNavigation, EscapeClosesTheWindowInEveryView) {
    ViewerRig none, whole, paged;
    whole.Open(Folder.Write("small", "abc"));
    paged.Open(Large);
    for (ViewerRig* rig : {&none, &whole, &paged}) {
        Press(rig->View, Step{NavKey::Escape});
        EXPECT_EQ(rig->Surface.CloseRequests, 1);
    }
}

// The click order depends on how the file was opened. The large file starts as paged hex and goes
// to text first; the small one starts as whole text and goes to paged hex first. Neither click
// leads back to the whole-file view, and with no file the TextView flag still flips while the pane
// stays empty.
TEST_F(ViewerNavigation, TxtHexLeadsThroughThePresentations) {
    const std::string small = Folder.Write("small", "small\r\nfile");
    struct Shown {
        std::string Pane;  // "hex", "text" or "empty"
        bool TextView;
    };
    struct Case {
        std::string Path;  // empty: no file on view
        Shown AfterOne, AfterTwo;
    };
    const Case cases[] = {
        {Large, {"text", true}, {"hex", false}},
        {small, {"hex", false}, {"text", true}},
        {"", {"empty", true}, {"empty", false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path);
        ViewerRig rig;
        rig.Open(c.Path);
        for (const Shown& expected : {c.AfterOne, c.AfterTwo}) {
            rig.View.Button5Click();
            EXPECT_FALSE(rig.View.State().WholeFileView);
            EXPECT_TRUE(rig.Bar.Visible());
            EXPECT_EQ(rig.Memo.ScrollBars(), PaneScrollBars::None);
            EXPECT_EQ(rig.View.State().TextView, expected.TextView);
            std::string shown = "text";
            if (rig.Memo.IsEmpty()) shown = "empty";
            // A first page of hex is recognised by its address prefix, which works because the bar
            // has not been moved and the page starts at byte 0.
            if (rig.Memo.Text().starts_with("00000000: ")) shown = "hex";
            EXPECT_EQ(shown, expected.Pane);
        }
    }
}

TEST_F(ViewerNavigation, TxtHexKeepsThePosition) {
    ViewerRig rig;
    rig.Open(Large);
    rig.Bar.SetPosition(100);
    const std::string hexPage = rig.Memo.Text();
    rig.View.Button5Click();
    // Position 100 starts after 99 rows, at byte 99 * 16 = 1584. A text page takes 1104 bytes,
    // three times the 23 * 16 = 368 of a hex page.
    EXPECT_EQ(rig.Memo.Text(),
              AsViewText(test::CountingBytes(64000).substr(std::size_t{99} * 16, 1104)));
    rig.View.Button5Click();
    EXPECT_EQ(rig.Bar.Position(), 100);
    EXPECT_EQ(rig.Memo.Text(), hexPage);
    // Two clicks on the switch, two focus calls: each click hands the focus back to the pane, so
    // the keys go on working there.
    EXPECT_EQ(rig.Memo.FocusCount(), 2);
}

TEST_F(ViewerNavigation, SmallThenLargeFilePagesTheLargeOne) {
    ViewerRig rig;
    rig.Open(Folder.Write("small", "abc"));
    rig.Open(Large);
    Press(rig.View, Step{NavKey::PageDown});
    // The second file starts with the bar at 0, so PageDown gives 0 + 23 = 23 and address
    // 00000160, one row less than the same key gives from position 1.
    EXPECT_EQ(rig.AddressOf(0), Address(23));
}

}  // namespace
}  // namespace sorvel
