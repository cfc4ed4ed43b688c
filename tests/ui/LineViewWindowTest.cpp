// The line view and the encoding note in the real window: Ctrl+L, the margin, a page of the
// rows the pane holds, PgDn after the last line in sight with word wrap on, Ctrl+D, the note
// cleared by the next key.
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <fstream>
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
    // A long line's second row starts under its first row's text, after the margin.
    std::int64_t line = 0;
    while (Pane().LineChars(line).size() < 100) ++line;
    const std::int64_t text =
        Pane().LineStart(line) + static_cast<std::int64_t>(Pane().LineChars(line).find(U'с'));
    const QRect first = Pane().CharacterRect(text);
    EXPECT_GT(first.left(), Pane().CharacterRect(Pane().LineStart(line)).left());
    std::int64_t later = text;
    while (Pane().CharacterRect(later).top() == first.top()) ++later;
    EXPECT_GT(Pane().CharacterRect(later).top(), first.top());
    EXPECT_EQ(Pane().CharacterRect(later).left(), first.left());
}

// A selection made with the mouse, the view paged away, extended by Shift and a click and by
// Shift+Down, copied from the file: the text of its bytes, not only the page's.
TEST_F(MainWindowTest, TheLineViewCopiesASelectionReachingBeyondThePage) {
    const std::string log = Log(20000);
    Start({folder.Write("log", log)});
    Press(Qt::Key_D, Qt::ControlModifier);
    Press(Qt::Key_L, Qt::ControlModifier);
    WaitForNumbers(Engine());
    const std::int64_t margin =
        std::ssize(Pane().LineChars(0)) - std::ssize(std::u32string(U"строка 1"));
    const auto textStart = [&](std::int64_t row) {
        return Pane().CharacterRect(Pane().LineStart(row) + margin).center() - QPoint(2, 0);
    };
    const auto lineStart = [&log](std::int64_t line) {
        std::size_t at = 0;
        for (std::int64_t i = 1; i < line; ++i) at = log.find('\n', at) + 1;
        return at;
    };
    const auto copyEntry = [&] { return Pane().CreateContextMenu()->actions().at(0)->isEnabled(); };
    QTest::mouseClick(Pane().viewport(), Qt::LeftButton, {}, textStart(1));
    EXPECT_FALSE(copyEntry());
    for (int i = 0; i < 5; ++i) Press(Qt::Key_PageDown);
    const std::int64_t line = MarginNumber(Pane(), 2);
    QTest::mouseClick(Pane().viewport(), Qt::LeftButton, Qt::ShiftModifier, textStart(2));
    // Paged away from the selection, the menu's "Копировать" still copies it.
    Press(Qt::Key_PageDown);
    EXPECT_EQ(Pane().SelLength(), 0);
    EXPECT_TRUE(copyEntry());
    Press(Qt::Key_PageUp);
    QGuiApplication::clipboard()->clear();
    Press(Qt::Key_C, Qt::ControlModifier);
    const std::size_t from = lineStart(2);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
              log.substr(from, lineStart(line) - from));
    Press(Qt::Key_Down, Qt::ShiftModifier);
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
              log.substr(from, lineStart(line + 1) - from));
}

// Dragged past the pane's bottom, a selection goes on over the file's next rows.
TEST_F(MainWindowTest, ASelectionDraggedPastTheLineViewsBottomGoesOnOverTheFile) {
    const std::string log = Log(20000);
    Start({folder.Write("log", log)});
    Press(Qt::Key_D, Qt::ControlModifier);
    Press(Qt::Key_L, Qt::ControlModifier);
    QWidget* viewport = Pane().viewport();
    const std::int64_t margin =
        std::ssize(Pane().LineChars(0)) - std::ssize(std::u32string(U"строка 1"));
    const QPoint start = Pane().CharacterRect(Pane().LineStart(1) + margin).center() - QPoint(2, 0);
    // The first page's bytes: the drag goes on past them.
    std::size_t pageEnd = 0;
    for (std::int64_t row = 0; row < Pane().RowsInView(); ++row)
        pageEnd = log.find('\n', pageEnd) + 1;
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    QMouseEvent move(QEvent::MouseMove, QPointF(start.x(), viewport->height() + 20),
                     viewport->mapToGlobal(QPointF(start.x(), viewport->height() + 20)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    for (int i = 0; i < 500 && Engine().LineViewTop() <= std::ssize(log.substr(0, pageEnd)); ++i)
        QTest::qWait(10);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(start.x(), viewport->height() - 2));
    ASSERT_GT(Engine().LineViewTop(), std::ssize(log.substr(0, pageEnd)));
    QGuiApplication::clipboard()->clear();
    Press(Qt::Key_C, Qt::ControlModifier);
    const std::string copied = QGuiApplication::clipboard()->text().toStdString();
    const std::size_t from = log.find('\n') + 1;
    EXPECT_EQ(log.substr(from, copied.size()), copied);
    EXPECT_GT(copied.size(), pageEnd - from);
}

// The selection clipboard needs an X server (UiOnXServer runs these).
class LineViewOnX11 : public MainWindowTest {
protected:
    void SetUp() override {
        if (!QGuiApplication::clipboard()->supportsSelection()) GTEST_SKIP() << "no PRIMARY";
    }
    // A press on the second line's text, Shift+End, the release: all from there selected.
    void SelectToTheEnd() {
        Press(Qt::Key_D, Qt::ControlModifier);
        Press(Qt::Key_L, Qt::ControlModifier);
        const std::int64_t margin =
            std::ssize(Pane().LineChars(0)) - std::ssize(std::u32string(U"строка 1"));
        const QPoint start =
            Pane().CharacterRect(Pane().LineStart(1) + margin).center() - QPoint(2, 0);
        QTest::mousePress(Pane().viewport(), Qt::LeftButton, {}, start);
        Press(Qt::Key_End, Qt::ShiftModifier);
        QTest::mouseRelease(Pane().viewport(), Qt::LeftButton, {}, start);
    }
    static QString Primary() { return QGuiApplication::clipboard()->text(QClipboard::Selection); }
};

// A selection of the line view longer than is read at once goes to PRIMARY as it was at the
// release, read from the file only when pasted: whatever the view does meanwhile, and
// nothing once the file has changed.
TEST_F(LineViewOnX11, ALongSelectionIsOfferedAsPrimaryAndReadWhenPasted) {
    const std::string log = Log(20000);
    const std::string path = folder.Write("log", log);
    Start({path});
    SelectToTheEnd();
    const std::string selected = log.substr(log.find('\n') + 1);
    EXPECT_TRUE(Primary().toStdString() == selected);
    Press(Qt::Key_Home);  // a new page, a new selection made by keys, and a copy
    QTest::mouseClick(Pane().viewport(), Qt::LeftButton, {}, Pane().CharacterRect(3).center());
    Press(Qt::Key_Down, Qt::ShiftModifier);
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(Primary().toStdString() == selected);
    std::ofstream(path, std::ios::app) << "строка 20001\n";
    EXPECT_TRUE(Primary().isEmpty());
}

// Over 64 MiB, the release offers nothing, and says nothing: PRIMARY keeps what it held.
TEST_F(LineViewOnX11, ASelectionOver64MiBOffersNothing) {
    std::string log = Log(20);
    log.resize(static_cast<std::size_t>(Viewer::LineCopyLimit) + 4096, '=');
    Start({folder.Write("big", log)});
    QGuiApplication::clipboard()->setText("held before", QClipboard::Selection);
    SelectToTheEnd();
    EXPECT_EQ(Primary(), "held before");
    EXPECT_TRUE(dialogs.Messages.empty());
}

}  // namespace
}  // namespace sorvel
