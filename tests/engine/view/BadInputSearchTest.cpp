// The search command where the file's bytes end or fail: the scan's first and last bytes,
// the end of a 4 TiB file, a file that shrank or stopped being a file, and a file that can
// no longer be opened, which ends the command with its error and changes nothing else.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "TempFolder.h"
#include "Unprivileged.h"
#include "ViewerTestRig.h"
#include "files/FileError.h"

namespace sorvel {
namespace {

using test::ViewerRig;

// The 64-bit type has to come before the shift, since shifting a 32-bit int by 40 is undefined.
constexpr std::int64_t TiB = std::int64_t{1} << 40;

class BadInputSearch : public ::testing::Test {
protected:
    // Searches from the bar's position; the selected text, "" when nothing was selected.
    static std::string Search(ViewerRig& rig, const std::string& pattern) {
        rig.Surface.SearchText = pattern;
        // The first test searches several times in one rig, so the selection's start goes back to
        // 0 before the command runs.
        rig.Memo.SetSelStart(0);
        rig.View.Button3Click();
        return rig.Memo.Text().substr(static_cast<std::size_t>(rig.Memo.SelStart()),
                                      static_cast<std::size_t>(rig.Memo.SelLength()));
    }
    test::TempFolder Folder;
};

TEST_F(BadInputSearch, FirstAndLastBytesOfTheFile) {
    ViewerRig rig;
    rig.Open(Folder.WriteSparse("64000", 64000, {{0, "abc"}, {63997, "xyz"}}));
    EXPECT_EQ(Search(rig, "abc"), "") << "the scan begins at the row after the bar's";
    EXPECT_EQ(rig.Bar.Position(), 0);
    // XYZ finds xyz, so case is ignored. The match at 63997 lies in row 3999, counted from 0, and
    // 3999 * 16 = 63984 = F9F0, the address that gets selected. The bar stops at its end, 4000
    // rows - 21 = 3979.
    EXPECT_EQ(Search(rig, "XYZ"), "0000F9F0");
    EXPECT_EQ(rig.Bar.Position(), 3979);
    EXPECT_EQ(Search(rig, "xyz."), "") << "a pattern running past the last byte";

    const std::string huge = Folder.WriteSparse("4t", 4 * TiB, {{4 * TiB - 3, "END"}});
    ViewerRig end;
    end.Open(huge);
    // With the bar at its end the scan has just the last rows to read, not 4 TiB of zeros.
    end.View.Memo1KeyDown(NavKey::End);
    const std::string page = end.Memo.Text();
    EXPECT_EQ(Search(end, "end"), "3FFFFFFFFF0");
    EXPECT_EQ(end.Memo.Text(), page) << "the bar stood at its end already: the page stays";
}

TEST_F(BadInputSearch, FileThatShrankOrIsNoFileNowFindsNothingAtOnce) {
    struct Case {
        const char* What;
        std::function<void(const std::string&)> Change;
    };
    const Case cases[] = {
        {"shrunk below the match",
         [](const std::string& path) { EXPECT_EQ(::truncate(path.c_str(), 30000), 0); }},
        {"emptied", [](const std::string& path) { EXPECT_EQ(::truncate(path.c_str(), 0), 0); }},
        {"a FIFO now, with no writer",
         [](const std::string& path) {
             EXPECT_EQ(::unlink(path.c_str()), 0);
             // A blocking open of a FIFO for reading waits for a writer, so a search that opened
             // it that way would hang here rather than fail.
             EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0);
         }},
        {"a folder now",
         [](const std::string& path) {
             EXPECT_EQ(::unlink(path.c_str()), 0);
             EXPECT_EQ(::mkdir(path.c_str(), 0755), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string path = Folder.WriteSparse("changing", 64000, {{60000, "abc"}});
        ViewerRig rig;
        rig.Open(path);
        // The change comes after the open, so the viewer still holds the size and page of the old
        // 64000-byte file when the search starts.
        c.Change(path);
        // Disabled by hand, so that finding the bar enabled afterwards shows that the command
        // itself enabled it.
        rig.Bar.SetEnabled(false);
        EXPECT_NO_THROW(EXPECT_EQ(Search(rig, "abc"), ""));
        EXPECT_TRUE(rig.Bar.Enabled());
        EXPECT_EQ(rig.Bar.Position(), 0);
        // The next case writes a regular file under the same name, so the FIFO or the empty folder
        // must be gone by then.
        std::filesystem::remove(path);
    }
}

TEST_F(BadInputSearch, UnreadableFileEndsTheCommandWithItsError) {
    // User nobody needs search permission on the folder to reach the file in it.
    ASSERT_EQ(::chmod(Folder.Path().c_str(), 0755), 0);
    const std::string path = Folder.WriteSparse("locked", 64000, {{60000, "abc"}});
    // Only a file's owner or a privileged user may change its mode, so nobody must own the file
    // for the chmod to 0 below.
    ASSERT_EQ(::chown(path.c_str(), test::NobodyId, test::NobodyId), 0);
    const auto report = test::RunUnprivileged([&] {
        ViewerRig rig;
        rig.Open(path);
        // A position other than 0 tells a bar left alone from one that was reset.
        rig.Bar.SetPosition(5);
        const std::string page = rig.Memo.Text();
        if (::chmod(path.c_str(), 0) != 0) return std::string("chmod failed");
        rig.Bar.SetEnabled(false);
        // Wrap is turned on to show how far the command gets: it switches wrap off before the open
        // fails, but does not reach the step that enables the bar.
        rig.Memo.SetWordWrap(true);
        std::string outcome = "no error";
        try {
            Search(rig, "abc");
        } catch (const FileError& error) {
            outcome = error.what();
        }
        return outcome + (rig.Memo.WordWrap() ? "|wrap on" : "|wrap off") +
               (rig.Bar.Enabled() ? "|bar enabled" : "|bar disabled") + "|position " +
               std::to_string(rig.Bar.Position()) +
               (rig.Memo.Text() == page ? "|page kept" : "|page changed");
    });
    if (!report) GTEST_SKIP() << "cannot run as user nobody here";
    EXPECT_EQ(*report, "Cannot open file \"" + path +
                           "\". Permission denied|wrap off|bar disabled|position 5|page kept");
}

}  // namespace
}  // namespace sorvel
