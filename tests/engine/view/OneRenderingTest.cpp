// Every command that moves the view renders the page exactly once: one write of the pane.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "TempFolder.h"
#include "ViewerTestRig.h"

namespace sorvel {
namespace {

using test::ViewerRig;

// Numbered lines give a predictable size: 20000 of them take 208894 bytes, so the cut to 100000
// bytes and the jump to #50000 below both fall inside the file.
std::string Lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
}

TEST(OneRendering, EachCommandThatMovesTheViewWritesThePaneOnce) {
    test::TempFolder folder;
    const std::string log = folder.Write("log", Lines(20000));
    const std::string other = folder.Write("other", Lines(30000));
    // Opened for appending, so the existing bytes stay and the file grows by the five bytes of one
    // line.
    const auto append = [&] {
        std::FILE* file = std::fopen(log.c_str(), "ab");
        std::fputs("more\n", file);
        std::fclose(file);
    };
    const struct {
        const char* Name;
        // Brings the viewer into the state the command starts from; left empty when a freshly
        // opened file will do. Its own writes are not counted.
        std::function<void(ViewerRig&)> Before;
        std::function<void(ViewerRig&)> Command;
    } cases[] = {
        {"Down", {}, [](ViewerRig& r) { r.View.Memo1KeyDown(NavKey::Down); }},
        {"PgDn", {}, [](ViewerRig& r) { r.View.Memo1KeyDown(NavKey::PageDown); }},
        {"End", {}, [](ViewerRig& r) { r.View.Memo1KeyDown(NavKey::End); }},
        {"wheel", {}, [](ViewerRig& r) { r.View.WheelStep(false); }},
        {"TXT - HEX", {}, [](ViewerRig& r) { r.View.Button5Click(); }},
        {"another file from a page further on",
         [](ViewerRig& r) { r.View.Memo1KeyDown(NavKey::PageDown); },
         [&](ViewerRig& r) { r.View.OpenFile(other); }},
        {"F5 after the file shrank",
         [&](ViewerRig& r) {
             // End has to come before the cut: the view then stands beyond byte 100000, and the
             // reload must both notice the smaller size and move back, in one write.
             r.View.Memo1KeyDown(NavKey::End);
             // A failed ASSERT here leaves only this lambda, so the command and the count below
             // would still run.
             ASSERT_EQ(::truncate(log.c_str(), 100000), 0);
         },
         [](ViewerRig& r) { r.View.Reload(); }},
        {"follow: grown at the end",
         [&](ViewerRig& r) {
             // The view is at the end and following before the file grows, so the new line is
             // first met by FollowTick, inside the counted part.
             r.View.Memo1KeyDown(NavKey::End);
             r.View.SetFollow(true);
             append();
         },
         [](ViewerRig& r) { r.View.FollowTick(); }},
        {"UTF-8 on a text page", [](ViewerRig& r) { r.View.Button5Click(); },
         [](ViewerRig& r) { r.View.ChooseCodePage(CodePageMode::Utf8); }},
        {"go to", [](ViewerRig& r) { r.Dialogs.Answers = {"#50000"}; },
         [](ViewerRig& r) { r.View.GoToAddress(); }},
        {"resize", [](ViewerRig& r) { r.Memo.SetHeight(800); },
         [](ViewerRig& r) { r.View.FormResize(); }},
        {"into the line view", {}, [](ViewerRig& r) { r.View.ShowLineView(); }},
        {"line view: PgDn", [](ViewerRig& r) { r.View.ShowLineView(); },
         [](ViewerRig& r) { r.View.Memo1KeyDown(NavKey::PageDown); }},
        {"line view: End", [](ViewerRig& r) { r.View.ShowLineView(); },
         [](ViewerRig& r) { r.View.Memo1KeyDown(NavKey::End); }},
        {"line view: the bar dragged", [](ViewerRig& r) { r.View.ShowLineView(); },
         [](ViewerRig& r) { r.Bar.SetPosition(70000); }},
        {"line view: follow",
         [&](ViewerRig& r) {
             // Unlike the hex case, no End key is sent before following starts.
             r.View.ShowLineView();
             r.View.SetFollow(true);
             append();
         },
         [](ViewerRig& r) { r.View.FollowTick(); }},
        {"line view: back to hex", [](ViewerRig& r) { r.View.ShowLineView(); },
         [](ViewerRig& r) { r.View.Button5Click(); }},
    };
    for (const auto& c : cases) {
        // Earlier cases truncate or extend this same file, so it is written afresh; the new rig
        // likewise keeps position, mode and follow from leaking between cases.
        folder.Write("log", Lines(20000));
        ViewerRig rig;
        rig.Open(log);
        if (c.Before) c.Before(rig);
        // Taken after opening and preparing, so the difference belongs to the command alone.
        const int writes = rig.Memo.WriteCount();
        c.Command(rig);
        // Equality catches both faults: 0 means the pane was left stale, 2 or more that one
        // command rendered repeatedly, for instance once for the bar and once for itself.
        EXPECT_EQ(rig.Memo.WriteCount() - writes, 1) << c.Name;
    }
}

}  // namespace
}  // namespace sorvel
