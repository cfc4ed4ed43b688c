// The command line's files: the first opened, Alt+Right and Alt+Left stepping past one that
// cannot be opened with its error told, "(i/n)" in the caption; a FIFO read as it arrives,
// followed, and the caption telling when it has ended.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "TempFolder.h"
#include "ViewerTestRig.h"

namespace sorvel {
namespace {

using namespace std::chrono_literals;
using test::ExpectedCaption;
using test::ViewerRig;

TEST(ViewerFiles, StepsThroughTheFilesPastOneThatCannotBeOpened) {
    test::TempFolder folder;
    const std::string a = folder.Write("a", "first"), c = folder.Write("c", "third");
    const std::string missing = folder.PathOf("missing");
    ViewerRig rig;
    rig.View.OpenCommandLine({a, missing, c});
    EXPECT_EQ(rig.Memo.Text(), "first");
    EXPECT_EQ(rig.Surface.Caption, ExpectedCaption(a, 5) + " (1/3)");
    EXPECT_FALSE(rig.View.CanStepFile(-1));
    ASSERT_TRUE(rig.View.CanStepFile(+1));

    rig.View.StepFile(+1);  // the missing one is told, the step goes on to the third
    ASSERT_EQ(rig.Dialogs.Messages.size(), 1u);
    EXPECT_NE(rig.Dialogs.Messages[0].Text.find(missing), std::string::npos);
    EXPECT_EQ(rig.Memo.Text(), "third");
    EXPECT_EQ(rig.Surface.Caption, ExpectedCaption(c, 5) + " (3/3)");
    EXPECT_FALSE(rig.View.CanStepFile(+1));
    rig.View.StepFile(+1);  // at the last: nothing
    EXPECT_EQ(rig.Memo.Text(), "third");

    rig.View.StepFile(-1);
    EXPECT_EQ(rig.Memo.Text(), "first");
    EXPECT_EQ(rig.Dialogs.Messages.size(), 2u);
    // A file opened otherwise (the chooser) is not one of the list: no "(i/n)".
    rig.View.OpenFile(c);
    EXPECT_EQ(rig.Surface.Caption, ExpectedCaption(c, 5));
}

TEST(ViewerFiles, OneFileHasNoCountAndNoneOpensNothing) {
    test::TempFolder folder;
    const std::string a = folder.Write("a", "only");
    ViewerRig rig;
    rig.View.OpenCommandLine({a});
    EXPECT_EQ(rig.Surface.Caption, ExpectedCaption(a, 4));
    EXPECT_FALSE(rig.View.CanStepFile(+1));
    ViewerRig none;
    none.View.OpenCommandLine({});
    EXPECT_TRUE(none.View.State().CurrentFile.empty());
}

TEST(ViewerFiles, AFifoIsReadAsItArrivesAndFollowed) {
    test::TempFolder folder;
    const std::string fifo = folder.PathOf("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    ViewerRig rig;
    rig.View.OpenCommandLine({fifo});
    EXPECT_TRUE(rig.View.Following());
    EXPECT_EQ(rig.Surface.Caption, ExpectedCaption(fifo, 0) + " - ввод продолжается");
    std::ofstream writer(fifo);
    writer << "line one\r\n" << std::flush;
    // Each tick picks up what has arrived; the writer's close ends the input.
    for (int i = 0; i < 500 && rig.Memo.Text() != "line one\r\n"; ++i) {
        std::this_thread::sleep_for(2ms);
        rig.View.FollowTick();
    }
    EXPECT_EQ(rig.Memo.Text(), "line one\r\n");
    writer << "line two" << std::flush;
    writer.close();
    const std::string ended = ExpectedCaption(fifo, 18) + " - ввод окончен";
    for (int i = 0; i < 500 && rig.Surface.Caption != ended; ++i) {
        std::this_thread::sleep_for(2ms);
        rig.View.FollowTick();
    }
    EXPECT_EQ(rig.Surface.Caption, ended);
    EXPECT_EQ(rig.Memo.Text(), "line one\r\nline two");
}

// At the limit the reading stops, and the caption says so.
TEST(ViewerFiles, TheCaptionTellsAnInputCutAtTheLimit) {
    test::TempFolder folder;
    const std::string fifo = folder.PathOf("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    ViewerRig rig;
    rig.View.OpenCommandLine({fifo}, 5);
    std::ofstream writer(fifo);
    writer << "0123456789" << std::flush;
    const std::string cut = ExpectedCaption(fifo, 5) + " - ввод остановлен на пределе 5 байт";
    for (int i = 0; i < 500 && rig.Surface.Caption != cut; ++i) {
        std::this_thread::sleep_for(2ms);
        rig.View.FollowTick();
    }
    EXPECT_EQ(rig.Surface.Caption, cut);
    EXPECT_EQ(rig.Memo.Text(), "01234");
}

}  // namespace
}  // namespace sorvel
