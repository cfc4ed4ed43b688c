// The line view and the encoding note in the real window: Ctrl+L, the margin, a page of the
// rows the pane holds, PgDn after the last line in sight with word wrap on, Ctrl+D, the note
// cleared by the next key.
#include <QTest>
#include <string>

#include "MainWindowFixture.h"
#include "PaneNote.h"

namespace sorvel {
namespace {

using test::MainWindowTest;

// Numbered UTF-8 lines, every fifth long enough to wrap in the designed pane.
std::string Log(int lines) {
    std::string text;
    for (int i = 1; i <= lines; ++i) {
        text += "строка " + std::to_string(i);
        if (i % 5 == 0) text += std::string(120, '=');
        text += '\n';
    }
    return text;
}

// The number in a row's margin.
std::int64_t MarginNumber(const QtTextPane& pane, std::int64_t row) {
    return std::stoll(pane.LineText(row));
}

void WaitForNumbers(Viewer& viewer) {
    for (int i = 0; i < 500 && viewer.LineNumbersPending(); ++i) QTest::qWait(10);
}

TEST_F(MainWindowTest, TheLineViewFillsThePaneAndPagesAfterTheLastLineInSight) {
    Start({folder.Write("log", Log(20000))});
    // Opened in WIN, the encoding found is told, and the next key clears the note.
    ASSERT_TRUE(form->PaneNote1()->isVisible());
    EXPECT_EQ(form->PaneNote1()->text(), QString::fromUtf8("Похоже на UTF-8 — Ctrl+U"));
    Press(Qt::Key_D, Qt::ControlModifier);
    EXPECT_FALSE(form->PaneNote1()->isVisible());
    EXPECT_EQ(Engine().ActiveCodePage(), CodePageMode::Utf8);

    Press(Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(Engine().State().LineView);
    WaitForNumbers(Engine());
    EXPECT_EQ(Pane().LineCount(), Pane().RowsInView());
    EXPECT_EQ(MarginNumber(Pane(), 0), 1);
    EXPECT_NE(Pane().LineText(0).find("1"), std::string::npos);

    form->BitBtn3Click();  // word wrap on: the long lines take two rows
    Press(Qt::Key_PageDown);
    Press(Qt::Key_PageUp);
    const std::int64_t whole = Pane().LinesInView();
    EXPECT_LT(whole, Pane().RowsInView());
    Press(Qt::Key_PageDown);
    WaitForNumbers(Engine());
    EXPECT_EQ(MarginNumber(Pane(), 0), whole + 1);
}

}  // namespace
}  // namespace sorvel
