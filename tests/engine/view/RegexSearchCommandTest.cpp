// The search command with the field's text as a regular expression: switched by its command,
// shown in the field, run by Enter, F3 and Shift+F3 in hex pages and in the whole text,
// refused at the field before any scan.
#include <gtest/gtest.h>

#include <string>

#include "TempFolder.h"
#include "ViewerTestRig.h"

namespace sorvel {
namespace {

using test::ViewerRig;

std::string Selected(const ViewerRig& rig) {
    return rig.Memo.Text().substr(static_cast<std::size_t>(rig.Memo.SelStart()),
                                  static_cast<std::size_t>(rig.Memo.SelLength()));
}

TEST(RegexSearchCommandTest, TheCommandSwitchesTheFieldsKind) {
    ViewerRig rig;
    EXPECT_FALSE(rig.View.IsOn(Command::RegexSearch));
    EXPECT_TRUE(rig.View.CanRun(Command::RegexSearch));
    rig.View.Run(Command::RegexSearch);
    EXPECT_TRUE(rig.View.IsOn(Command::RegexSearch));
    EXPECT_TRUE(rig.Surface.RegexShown);
    rig.View.Run(Command::RegexSearch);
    EXPECT_FALSE(rig.View.IsOn(Command::RegexSearch));
    EXPECT_FALSE(rig.Surface.RegexShown);
}

TEST(RegexSearchCommandTest, HexPagesFindForwardsAndBackwardsFromTheBar) {
    test::TempFolder folder;
    std::string bytes(200000, '.');
    for (std::size_t at = 99; at < bytes.size(); at += 100) bytes[at] = '\n';
    bytes.replace(0x1000, 14, "error: 1 timed");
    bytes.replace(0x8000, 15, "ERROR: 22 timed");
    ViewerRig rig;
    rig.Open(folder.Write("log", bytes));
    rig.View.Run(Command::RegexSearch);
    rig.Surface.SearchText = "error: \\d+ time";
    rig.View.Edit1Enter();
    EXPECT_EQ(rig.Bar.Position(), 0x100);
    EXPECT_EQ(Selected(rig), "00001000");
    rig.View.SearchNext();
    EXPECT_EQ(rig.Bar.Position(), 0x800);
    rig.View.SearchNext();  // nothing after the last
    EXPECT_EQ(rig.Bar.Position(), 0x800);
    ASSERT_EQ(rig.Dialogs.Messages.size(), 1u);
    EXPECT_EQ(rig.Dialogs.Messages[0].Text, "Ничего не найдено");
    rig.View.SearchPrevious();
    EXPECT_EQ(rig.Bar.Position(), 0x100);
    // The same text as a text is found nowhere.
    rig.View.Run(Command::RegexSearch);
    rig.View.Edit1Enter();
    EXPECT_EQ(rig.Dialogs.Messages.size(), 2u);
}

TEST(RegexSearchCommandTest, ARefusedPatternIsSaidAtTheFieldAndNothingIsScanned) {
    test::TempFolder folder;
    ViewerRig rig;
    rig.Open(folder.Write("log", std::string(100000, 'a')));
    rig.View.Run(Command::RegexSearch);
    rig.Surface.SearchText = "(a+";
    rig.View.Edit1Enter();
    ASSERT_EQ(rig.Surface.Refusals.size(), 1u);
    EXPECT_EQ(rig.Surface.Refusals[0], "Не закрыта скобка (");
    EXPECT_TRUE(rig.Surface.Progress.empty());
    EXPECT_EQ(rig.Surface.ProgressEnds, 0);
    EXPECT_TRUE(rig.Dialogs.Messages.empty());
}

TEST(RegexSearchCommandTest, TheWholeTextIsSearchedAsUnicode) {
    test::TempFolder folder;
    ViewerRig rig;
    // Windows-1251: "жук\r\nЖУКИ и жуки", a small file shown whole.
    rig.Open(folder.Write("small", "\xE6\xF3\xEA\r\n\xC6\xD3\xCA\xC8 \xE8 \xE6\xF3\xEA\xE8"));
    rig.View.Run(Command::RegexSearch);
    rig.Surface.SearchText = "\xE6\\w+\xE8";  // ж\w+и
    rig.View.Edit1Enter();
    EXPECT_EQ(rig.Memo.SelStart(), 5);
    EXPECT_EQ(Selected(rig), "\xC6\xD3\xCA\xC8");
    rig.View.SearchNext();
    EXPECT_EQ(rig.Memo.SelStart(), 12);
    rig.View.SearchPrevious();
    EXPECT_EQ(rig.Memo.SelStart(), 5);
    EXPECT_TRUE(rig.Dialogs.Messages.empty());
}

}  // namespace
}  // namespace sorvel
