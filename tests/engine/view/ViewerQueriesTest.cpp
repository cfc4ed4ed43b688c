// The queries the search and go-to commands are built on, which sorvel-dump asks too: they
// answer from the bar and the file on view and move nothing themselves.
#include <gtest/gtest.h>

#include <string>

#include "TempFolder.h"
#include "ViewerTestRig.h"

namespace sorvel {
namespace {

using test::ViewerRig;

TEST(ViewerQueriesTest, FindFromBarAndGoToAnswerWithoutMovingTheBar) {
    test::TempFolder folder;
    std::string bytes(200000, '.');
    bytes.replace(0x100, 3, "abc");
    bytes.replace(0x20000, 3, "ABC");
    ViewerRig rig;
    rig.Open(folder.Write("file", bytes));
    rig.Bar.SetPosition(0x10);  // the row at 0x100
    const SearchPattern abc = SearchPattern::Text("abc", Cp1251CaseTables());
    EXPECT_EQ(rig.View.FindFromBar(abc, false), (SearchHit{0x20000}));  // from the row after
    EXPECT_EQ(rig.View.FindFromBar(abc, true), (SearchHit{}));          // before the bar's row
    EXPECT_EQ(rig.View.FindFromBar(std::nullopt, false), (SearchHit{}));
    EXPECT_EQ(rig.Bar.Position(), 0x10);
    EXPECT_TRUE(rig.Dialogs.Messages.empty());

    const GoToAnswer row = rig.View.GoTo("0x20005");
    EXPECT_EQ(row.Position, 0x2000);
    EXPECT_EQ(row.Offset, 0x20005);
    const GoToAnswer last = rig.View.GoTo("100%");  // the last byte's row, held to the bar's Max
    EXPECT_EQ(last.Position, rig.Bar.Max());
    const GoToAnswer refused = rig.View.GoTo("0x99999");
    EXPECT_FALSE(refused.Position);
    EXPECT_FALSE(refused.Refusal.empty());
    EXPECT_EQ(rig.Bar.Position(), 0x10);
}

}  // namespace
}  // namespace sorvel
