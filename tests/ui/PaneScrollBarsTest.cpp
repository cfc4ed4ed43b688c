// The pane's own scroll bars as the view sets them, through the real window: a bar that is
// set is always shown, and greyed while there is nothing to scroll; the pane's size, and
// with it the rows per page, stay as designed whichever bars it shows.
#include <QScrollBar>

#include "MainWindowFixture.h"

namespace sorvel::test {
namespace {

std::string Lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + "\r\n";
    return text;
}

TEST_F(MainWindowTest, SetScrollBarsAreAlwaysShownAndGreyedWhileThereIsNothingToScroll) {
    struct Bar {
        bool visible, enabled;  // enabled: while visible
    };
    const struct {
        const char* name;
        std::string text;  // empty: a large file, paged
        std::function<void(TForm1&)> then;
        Bar vertical, horizontal;
    } cases[] = {
        {"whole 3-line file", Lines(3), {}, {true, false}, {true, false}},
        {"whole 2000-line file", Lines(2000), {}, {true, true}, {true, false}},
        {"a long line after a search unwrapped it",
         std::string(300, 'x') + "\r\n" + Lines(3),
         [](TForm1& f) { f.Button3Click(); },
         {true, false},
         {true, true}},
        {"word wrap on",
         Lines(2000),
         [](TForm1& f) { f.BitBtn3Click(); },
         {true, true},
         {false, false}},
        {"paged view", "", {}, {false, false}, {false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start({c.text.empty() ? LargeFile() : folder.Write("shown.txt", c.text)});
        if (c.then) c.then(*form);
        QScrollBar* vertical = Pane().verticalScrollBar();
        QScrollBar* horizontal = Pane().horizontalScrollBar();
        EXPECT_EQ(vertical->isVisible(), c.vertical.visible);
        if (c.vertical.visible) {
            EXPECT_EQ(vertical->isEnabled(), c.vertical.enabled);
        }
        EXPECT_EQ(horizontal->isVisible(), c.horizontal.visible);
        if (c.horizontal.visible) {
            EXPECT_EQ(horizontal->isEnabled(), c.horizontal.enabled);
        }
        EXPECT_EQ(Pane().geometry(), QRect(8, 40, 672, 413));
        EXPECT_EQ(Engine().State().LinesPerPage, 23);
    }
}

}  // namespace
}  // namespace sorvel::test
