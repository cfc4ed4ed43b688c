/*
 * Checks the scroll bar model without a window: its limits, its position and its two callbacks. A
 * position is first clamped to the range and then compared with the current one, and OnChange runs
 * only if they differ. OnPropertiesChanged reports changes to the bar's properties, visibility and
 * range included. Lowering the maximum can therefore move the position and raise OnChange as well.
 */
#include "view/PageBar.h"

#include <gtest/gtest.h>

#include <vector>

namespace sorvel {
namespace {

// A bar that records every position its change event saw.
struct RecordedBar {
    PageBar Bar;
    std::vector<std::int64_t> Changes;
    RecordedBar() {
        // The handler keeps this, so a RecordedBar must stay where it was built; a copy's handler
        // would still record into the original.
        Bar.OnChange = [this] { Changes.push_back(Bar.Position()); };
    }
};

TEST(PageBar, StartsWithTheDesignedValues) {
    PageBar bar;
    EXPECT_EQ(bar.Min(), 0);
    EXPECT_EQ(bar.Max(), 100);
    EXPECT_EQ(bar.Position(), 0);
    EXPECT_EQ(bar.PageSize(), 0);
    EXPECT_EQ(bar.SmallChange(), 1);
    EXPECT_TRUE(bar.Enabled());
    EXPECT_TRUE(bar.Visible());
}

TEST(PageBar, SetPositionClampsAndRaisesOnlyOnActualChange) {
    struct Case {
        std::int64_t Start, Set, Expected;
        bool Raised;
    };
    // These rows rely on the default range of 0 to 100. From 100, setting 1000 clamps back to 100,
    // so nothing is raised.
    const Case cases[] = {
        {0, 5, 5, true},      {5, 5, 5, false},     {5, 1000, 100, true},
        {100, 1000, 100, false}, {5, -3, 0, true},  {0, -1, 0, false},
    };
    for (const Case& c : cases) {
        RecordedBar r;
        r.Bar.SetPosition(c.Start);
        // Moving to the start value may itself raise an event.
        r.Changes.clear();
        r.Bar.SetPosition(c.Set);
        EXPECT_EQ(r.Bar.Position(), c.Expected) << c.Start << " -> " << c.Set;
        EXPECT_EQ(r.Changes.size(), c.Raised ? 1u : 0u) << c.Start << " -> " << c.Set;
    }
}

TEST(PageBar, ChangeEnablesTheBarBeforeTheEventRuns) {
    PageBar bar;
    // Disables the bar but leaves 1 reachable, so the later move from 0 is a real change.
    bar.SetRange(1, 1, 1, false);
    bool enabledInEvent = false;
    bar.OnChange = [&] { enabledInEvent = bar.Enabled(); };
    bar.SetPosition(0);
    EXPECT_FALSE(bar.Enabled()) << "no change, no enabling";
    bar.SetPosition(1);
    EXPECT_TRUE(enabledInEvent);
    EXPECT_TRUE(bar.Enabled());
}

TEST(PageBar, LowerMaxDropsPositionAndPageSize) {
    RecordedBar r;
    r.Bar.SetRange(50, 40, 22, true);
    r.Bar.SetPosition(30);
    r.Changes.clear();
    r.Bar.SetMax(1);
    EXPECT_EQ(r.Bar.Position(), 1);
    EXPECT_EQ(r.Bar.PageSize(), 1);
    // One event, already carrying the clamped position.
    EXPECT_EQ(r.Changes, std::vector<std::int64_t>{1});
}

TEST(PageBar, RangeTakesEffectTogetherAndHoldsSixtyFourBitPositions) {
    RecordedBar r;
    const std::int64_t huge = std::int64_t{1} << 40;
    r.Bar.SetRange(huge, 0, 22, true);
    r.Bar.SetPosition(huge - 1);
    EXPECT_EQ(r.Bar.Position(), huge - 1);
    r.Changes.clear();
    // A page size above the old Max is accepted when the new Max allows it.
    r.Bar.SetRange(huge, huge / 2, 22, true);
    EXPECT_EQ(r.Bar.PageSize(), huge / 2);
    // The position, 2^40 - 1, still fits the range, so changing the page size raises nothing.
    EXPECT_TRUE(r.Changes.empty());
}

TEST(PageBar, ObserverHearsEveryPropertyChange) {
    PageBar bar;
    int told = 0;
    bar.OnPropertiesChanged = [&] { ++told; };
    bar.SetVisible(false);
    bar.SetRange(10, 0, 3, true);
    bar.SetPosition(4);
    // SetRange changes several values but notifies once.
    EXPECT_EQ(told, 3);
}

}  // namespace
}  // namespace sorvel
