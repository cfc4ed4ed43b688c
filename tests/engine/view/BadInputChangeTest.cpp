// A file that changes while it is on view: pages are read afresh at each step, within the
// size measured at opening; a file that is gone fails the step with one error that names
// it, and the step after it tries again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "TempFolder.h"
#include "ViewerTestRig.h"
#include "files/FileError.h"

namespace sorvel {
namespace {

using test::ViewerRig;

class BadInputChange : public ::testing::Test {
protected:
    test::TempFolder Folder;
    std::string Path = Folder.Write("on view", test::CountingBytes(64000));
    ViewerRig Rig;
};

TEST_F(BadInputChange, GrownFileIsPagedWithinItsOldSizeUntilOpenedAgain) {
    Rig.Open(Path);
    Folder.Write("on view", test::CountingBytes(64000) + std::string(16000, 'G'));
    Rig.View.Memo1KeyDown(NavKey::End);
    EXPECT_EQ(Rig.Bar.Max(), 3979);
    EXPECT_EQ(Rig.AddressOf(21), "0000F9F0");
    EXPECT_EQ(Rig.Memo.LineCount(), 22) << "no bytes past the size measured at opening";

    Rig.View.Button1Click();  // the Open button measures it again
    EXPECT_EQ(Rig.Surface.Caption, test::ExpectedCaption(Path, 80000));
    Rig.View.Memo1KeyDown(NavKey::End);
    EXPECT_EQ(Rig.LastLine(), "00013870: " + std::string("47 47 47 47 47 47 47 47|") +
                                  "47 47 47 47 47 47 47 47 | " + std::string(16, 'G'));
}

TEST_F(BadInputChange, ReplacedFileShowsTheNewBytesAtTheNextStep) {
    Rig.Open(Path);
    const std::string other = Folder.Write("other", std::string(64000, 'R'));
    ASSERT_EQ(std::rename(other.c_str(), Path.c_str()), 0);
    Rig.View.Memo1KeyDown(NavKey::Down);  // from 0 to 1: the same first page, read again
    EXPECT_EQ(Rig.Memo.LineText(0), "00000000: 52 52 52 52 52 52 52 52|52 52 52 52 52 52 52 52 | " +
                                        std::string(16, 'R'));
}

TEST_F(BadInputChange, DeletedFileFailsEachStepUntilItIsBack) {
    Rig.Open(Path);
    Rig.Bar.SetPosition(1);
    ASSERT_EQ(::unlink(Path.c_str()), 0);
    // The key acts on the page on view; once that is empty, keys rest and the wheel steps.
    const std::function<void()> steps[] = {[&] { Rig.View.Memo1KeyDown(NavKey::Down); },
                                           [&] { Rig.View.WheelStep(false); }};
    for (std::int64_t position = 2; const auto& step : steps) {
        int errors = 0;
        try {
            step();
        } catch (const FileError& error) {
            ++errors;
            EXPECT_STREQ(error.what(),
                         ("Cannot open file \"" + Path + "\". No such file or directory").c_str());
        }
        EXPECT_EQ(errors, 1);
        EXPECT_EQ(Rig.Bar.Position(), position) << "the bar keeps its new position";
        EXPECT_EQ(Rig.View.State().PageOffset, (position - 1) * 16);
        EXPECT_TRUE(Rig.Memo.IsEmpty()) << "cleared before the failed open";
        ++position;
    }
    Folder.Write("on view", test::CountingBytes(64000));
    Rig.View.WheelStep(false);
    EXPECT_EQ(Rig.AddressOf(0), "00000030");
    EXPECT_EQ(Rig.Memo.LineCount(), 23);
}

TEST_F(BadInputChange, DeletedSmallFileKeepsItsTextUntilACommandReadsIt) {
    const std::string small = Folder.Write("small", "still shown");
    Rig.Open(small);
    ASSERT_EQ(::unlink(small.c_str()), 0);
    Rig.View.WheelStep(false);
    EXPECT_EQ(Rig.Memo.Text(), "still shown");
    EXPECT_THROW(Rig.View.BitBtn1Click(), FileError);  // DOS reopens the file
    EXPECT_TRUE(Rig.Memo.IsEmpty());
}

}  // namespace
}  // namespace sorvel
