// The main window at work: keys, wheel, resizing, Esc, TXT - HEX, word wrap, errors and a
// close asked for in the middle of a command, all through the real widgets.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <filesystem>

#include "MainWindowFixture.h"
#include "text/CodePages.h"

namespace sorvel::test {
namespace {

// Each test starts a window, drives it with key, mouse or wheel events, or commands run directly,
// and compares what the page bar's model, the scroll bar and the pane then hold. In a hex view a
// position p of 1 or more puts row p - 1 on top, so the first address is (p - 1) * 16; positions 0
// and 1 both show offset 0. The helper writes that offset in at least eight upper-case hex digits,
// 384 as 00000180, and its buffer has room for sixteen and the terminator. Starting again replaces
// the window, so signal spies are made after the start.
std::string Address(std::int64_t offset) {
    char text[17];
    std::snprintf(text, sizeof text, "%08llX", static_cast<unsigned long long>(offset));
    return text;
}

TEST_F(MainWindowTest, KeysInThePanePageALargeFile) {
    Start({LargeFile()});
    // A page step is the pane's 23 rows: 2 goes to 25 and back to 2. The next PageUp stops at 1,
    // not 0, and PageDown at LargeMax stays put.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::int64_t position;
    } steps[] = {
        {Qt::Key_Down, Qt::NoModifier, 1},
        {Qt::Key_Down, Qt::NoModifier, 2},
        {Qt::Key_PageDown, Qt::NoModifier, 25},
        {Qt::Key_PageUp, Qt::NoModifier, 2},
        {Qt::Key_PageUp, Qt::NoModifier, 1},
        {Qt::Key_End, Qt::ControlModifier, LargeMax},
        {Qt::Key_PageDown, Qt::NoModifier, LargeMax},
        {Qt::Key_Up, Qt::NoModifier, LargeMax - 1},
        {Qt::Key_Home, Qt::NoModifier, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::to_string(step.key) + " to " + std::to_string(step.position));
        Press(step.key, step.modifiers);
        EXPECT_EQ(Bar().Position(), step.position);
        EXPECT_EQ(form->ScrollBar1()->value(), step.position);
        // At LargeMax, 65515, the top row is 65514 at 000FFEA0, which leaves the file's last 22
        // rows for a page of 23.
        EXPECT_EQ(FirstAddress(), Address((step.position - 1) * 16));
    }
    // After the new page the pane handles the key itself: its caret moves down a line.
    Press(Qt::Key_Down);
    EXPECT_EQ(Pane().Caret().Line, 1);
    EXPECT_TRUE(dialogs.Messages.empty());
}

TEST_F(MainWindowTest, TheWheelPagesFromWhereverTheMouseIs) {
    Start({LargeFile()});
    form->Edit1()->setFocus();
    form->Edit1()->setText("abc");
    QWidget* const under[] = {Pane().viewport(), form->Edit1(), form->ScrollBar1(),
                              form->Button5()};
    // The position carries over between the widgets. Two notches down and one up are a net step of
    // one, so the rounds end at 1, 2, 3 and 4, with 0, 10, 20 and 30 hex on top.
    std::int64_t expected = 0;
    for (QWidget* widget : under) {
        SCOPED_TRACE(widget->metaObject()->className());
        SendWheel(widget, NotchDown());
        SendWheel(widget, NotchDown());
        SendWheel(widget, NotchUp());
        expected = std::max<std::int64_t>(expected + 2, 2) - 1;
        EXPECT_EQ(Bar().Position(), expected);
        EXPECT_EQ(FirstAddress(), Address(std::max<std::int64_t>(expected - 1, 0) * 16));
    }
    // The focused field must keep both its text and the focus, wherever the wheel event was
    // delivered.
    EXPECT_EQ(form->Edit1()->text(), "abc");
    EXPECT_EQ(QApplication::focusWidget(), form->Edit1());
}

TEST_F(MainWindowTest, TheWheelScrollsTheWholeFileViewByOneLine) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "line " + std::to_string(i) + "\r\n";
    Start({folder.Write("lines.txt", text)});
    for (int i = 0; i < 3; ++i) SendWheel(Pane().viewport(), {0, -360});
    EXPECT_EQ(Pane().TopLine(), 3);
    SendWheel(form->Edit1(), NotchUp());
    EXPECT_EQ(Pane().TopLine(), 2);
    // Only the view scrolls: the caret stays at the start, and the bar's model is not stepped in a
    // whole-file view.
    EXPECT_EQ(Pane().SelStart(), 0);
    EXPECT_EQ(Bar().Position(), 0);
}

TEST_F(MainWindowTest, ResizingLaysOutAgainAndRendersThePageAtTheNewRows) {
    Start({LargeFile()});
    Press(Qt::Key_PageDown);
    const std::string firstRow = Pane().LineText(0);
    // resize() sets the size inside the frame, while the numbers below belong to the outer window,
    // so the frame's share is subtracted first.
    const QSize frame = form->frameGeometry().size() - form->size();
    form->resize(QSize(717, 800) - frame);  // outer size 717 x 800
    // The window is 312 taller than its designed 488 and the pane takes all of it: 413 + 312 =
    // 725.
    EXPECT_EQ(Pane().geometry(), QRect(8, 40, 672, 725));
    EXPECT_EQ(form->ScrollBar1()->geometry(), QRect(680, 40, 16, 725));
    EXPECT_EQ(Engine().State().LinesPerPage, 42);
    EXPECT_EQ(Pane().LineCount(), 42);  // the same page's first row, more rows after it
    EXPECT_EQ(Pane().LineText(0), firstRow);
    // The same rule as LargeMax, rows less (page - 2), now with a page of 42.
    EXPECT_EQ(form->ScrollBar1()->maximum(), 65536 - 40);

    form->resize(QSize(40, 60) - frame);
    // The pane's surroundings take 45 pixels across and 75 down, so 40 x 60 would give it negative
    // sizes. They are held at 0, and the row count becomes -1, which code that uses LinesPerPage
    // has to expect.
    EXPECT_EQ(Pane().geometry(), QRect(8, 40, 0, 0));
    EXPECT_EQ(form->ScrollBar1()->geometry(), QRect(8, 40, 16, 0));
    EXPECT_EQ(Engine().State().LinesPerPage, -1);
}

TEST_F(MainWindowTest, EscClosesTheWindowFromThePaneOnly) {
    const struct {
        const char* where;
        // The accessors return different widget types, so each lambda spells out QWidget* to
        // convert to this one pointer type.
        QWidget* (*control)(TForm1&);
        bool closes;
    } cases[] = {
        {"Memo1", [](TForm1& f) -> QWidget* { return f.Memo1(); }, true},
        {"Edit1", [](TForm1& f) -> QWidget* { return f.Edit1(); }, false},
        {"ScrollBar1", [](TForm1& f) -> QWidget* { return f.ScrollBar1(); }, false},
        {"Button5", [](TForm1& f) -> QWidget* { return f.Button5(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        // A fresh window for each case, since the pane's case closes the one it used.
        Start();
        QSignalSpy closed(form.get(), &TForm1::MainWindowClosed);
        c.control(*form)->setFocus();
        Press(Qt::Key_Escape);
        EXPECT_EQ(form->isVisible(), !c.closes);
        EXPECT_EQ(closed.count(), c.closes ? 1 : 0);
    }
}

TEST_F(MainWindowTest, TxtHexSwitchesThePresentationAtTheSamePosition) {
    Start({LargeFile()});
    // Position 1 still has offset 0 on top, so the text at the file's start opens the text page,
    // and both switches must keep the 1.
    Press(Qt::Key_Down);
    QTest::mouseClick(form->Button5(), Qt::LeftButton);
    EXPECT_TRUE(Engine().State().TextView);
    EXPECT_TRUE(Pane().LineText(0).starts_with("text page begins here"));
    EXPECT_EQ(QApplication::focusWidget(), form->Memo1());
    QTest::mouseClick(form->Button5(), Qt::LeftButton);
    EXPECT_FALSE(Engine().State().TextView);
    EXPECT_EQ(FirstAddress(), "00000000");
    EXPECT_EQ(Bar().Position(), 1);

    Start({folder.Write("small.txt", "small text")});
    QTest::mouseClick(form->Button5(), Qt::LeftButton);
    // A small file opens in the whole-file view, so its first click leads to the paged hex view,
    // where the bar is shown even with nothing to page.
    EXPECT_FALSE(Engine().State().WholeFileView);
    EXPECT_TRUE(form->ScrollBar1()->isVisible());
    EXPECT_FALSE(form->ScrollBar1()->isEnabled());  // the file fits one page
    EXPECT_EQ(Pane().LineText(0).substr(0, 10), "00000000: ");
}

TEST_F(MainWindowTest, WordWrapComesBackOnlyWithAFileOnView) {
    Start();
    Pane().SetWordWrap(false);
    QTest::mouseClick(form->BitBtn3(), Qt::LeftButton);
    // With no file the click changes neither the wrapping nor the focus; with one, below, it
    // restores wrapping and hands the focus to the pane.
    EXPECT_FALSE(Pane().WordWrap());
    EXPECT_EQ(Pane().ScrollBars(), PaneScrollBars::None);
    EXPECT_EQ(QApplication::focusWidget(), form->BitBtn3());

    Start({folder.Write("small.txt", "small text")});
    Pane().SetWordWrap(false);
    QTest::mouseClick(form->BitBtn3(), Qt::LeftButton);
    EXPECT_TRUE(Pane().WordWrap());
    EXPECT_EQ(Pane().ScrollBars(), PaneScrollBars::Vertical);
    EXPECT_EQ(QApplication::focusWidget(), form->Memo1());
}

TEST_F(MainWindowTest, AnErrorWhilePagingIsShownAndTheWindowGoesOn) {
    const std::string path = LargeFile();
    Start({path});
    // Pages are read from the path when they are needed, so with the file gone the next step
    // fails.
    std::filesystem::remove(path);
    Press(Qt::Key_PageDown);
    SendWheel(Pane().viewport(), NotchDown());  // the wheel's step goes through the guard too
    ASSERT_EQ(dialogs.Messages.size(), 2u);
    EXPECT_EQ(dialogs.Messages[0].Icon, MessageIcon::Critical);
    EXPECT_NE(dialogs.Messages[0].Text.find(path), std::string::npos);
    // PageDown went from 0 to 23 and the wheel added one, although neither page could be read.
    EXPECT_EQ(Bar().Position(), 24);  // the bar keeps its new position
    EXPECT_TRUE(Pane().IsEmpty());
    EXPECT_TRUE(form->isVisible());
}

// A close asked for during a long command (the search's event processing) waits for it.
TEST_F(MainWindowTest, ACloseDuringACommandTakesEffectWhenItReturns) {
    Start();
    QSignalSpy closed(form.get(), &TForm1::MainWindowClosed);
    form->RunCommand([&] {
        QTest::mouseClick(form->BitBtn2(), Qt::LeftButton);
        // The Exit button and close() both ask here, yet the signal must come once.
        form->close();
        QCoreApplication::processEvents();
        EXPECT_TRUE(form->isVisible());
        SendWheel(form->Edit1(), NotchDown());  // the window still answers
        EXPECT_EQ(Bar().Position(), 1);
        EXPECT_EQ(closed.count(), 0);
    });
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(MainWindowTest, TheCodePageButtonCyclesTheLabels) {
    Start({folder.Write("small.txt", "text")});
    // A new window shows WIN, so the first press gives DOS and the third returns to WIN. Label4
    // lists the other two, here with one space between them where the initial label has two.
    const std::pair<QString, QString> labels[] = {
        {"DOS", "WIN UCODE"}, {"UCODE", "DOS WIN"}, {"WIN", "UCODE DOS"}};
    for (const auto& [label3, label4] : labels) {
        QTest::mouseClick(form->BitBtn1(), Qt::LeftButton);
        EXPECT_EQ(form->Label3()->text(), label3);
        EXPECT_EQ(form->Label4()->text(), label4);
    }
    EXPECT_TRUE(dialogs.Messages.empty());
}

// A log that grew to 64 MiB of UTF-16 with no line break after it was opened: the press
// into UCODE returns with no more than the whole-file view's limit in the real pane.
TEST_F(MainWindowTest, UcodeOfAFileGrownSinceOpeningStaysWithinTheLimit) {
    // The explicit length keeps the zero byte, at which a plain C string would end.
    const std::string path = folder.Write("log.txt", std::string("A\0", 2));
    Start({path});
    QTest::mouseClick(form->BitBtn1(), Qt::LeftButton);  // DOS measures it again: it grows after
    std::string grown;
    while (grown.size() < (std::size_t{64} << 20)) grown += std::string("A\0", 2);
    folder.Write("log.txt", grown);
    QTest::mouseClick(form->BitBtn1(), Qt::LeftButton);
    EXPECT_EQ(form->Label3()->text(), "UCODE");
    // Two bytes of UTF-16 become one 'A' in the pane, so a limit counted in file bytes yields half
    // as many characters.
    EXPECT_EQ(Pane().Text(), std::string(WholeFileLimit / 2, 'A'));
    EXPECT_TRUE(dialogs.Messages.empty());
}

// Enter in the search field (whatever the shift state) and the search button both search.
TEST_F(MainWindowTest, EnterAndTheSearchButtonStepThroughTheShownText) {
    Start({folder.Write("small.txt", "Abc\r\nxx ABC")});
    form->Edit1()->setText("abc");
    form->Edit1()->setFocus();
    Press(Qt::Key_Return);
    EXPECT_FALSE(Pane().WordWrap());
    EXPECT_EQ(QApplication::focusWidget(), form->Memo1());
    EXPECT_EQ(Pane().SelStart(), 0);
    EXPECT_EQ(Pane().SelLength(), 3);
    // A search hands the focus to the pane, so the field needs it back before Enter can search
    // again.
    form->Edit1()->setFocus();
    Press(Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
    // The search goes on from the last match and ignores case: "Abc", CR LF and "xx " fill 0 to 7,
    // so "ABC" starts at 8.
    EXPECT_EQ(Pane().SelStart(), 8);
    EXPECT_EQ(Pane().SelLength(), 3);
    EXPECT_TRUE(dialogs.Messages.empty());
    QTest::mouseClick(form->Button3(), Qt::LeftButton);
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    EXPECT_EQ(dialogs.Messages[0].Text, "Ничего не найдено");
    // A failed search keeps the last match selected and does not start over from the top.
    EXPECT_EQ(Pane().SelStart(), 8);
}

TEST_F(MainWindowTest, TheSearchInAHexViewMovesTheBarToTheFoundRow) {
    Start({folder.WriteSparse("large.bin", 1 << 20, {{0x5004, "Needle"}})});
    form->Edit1()->setText("NEEDLE");
    QTest::mouseClick(form->Button3(), Qt::LeftButton);
    // Offset 0x5004 lies in row 0x500, counted from 0. Taking that number as the position puts the
    // row before it on top, so the match is on the pane's second line.
    EXPECT_EQ(Bar().Position(), 0x500);
    EXPECT_EQ(FirstAddress(), "00004FF0");
    // The selection covers the eight address digits of the found row, not the matching bytes.
    EXPECT_EQ(Pane().SelLength(), 8);
    EXPECT_EQ(Pane().SelStart(), Pane().LineStart(1));
    EXPECT_EQ(QApplication::focusWidget(), form->Memo1());
}

TEST_F(MainWindowTest, WithoutAFileOnlyEnterSearchesAndFindsNothing) {
    Start();
    QTest::mouseClick(form->Button3(), Qt::LeftButton);
    // A search turns wrapping off, so wrapping still on shows that the button did not search. The
    // field is empty at this click.
    EXPECT_TRUE(Pane().WordWrap());
    form->Edit1()->setText("x");
    form->Edit1()->setFocus();
    Press(Qt::Key_Return);
    EXPECT_FALSE(Pane().WordWrap());
    EXPECT_TRUE(form->ScrollBar1()->isEnabled());
    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_EQ(form->Edit1()->text(), "x");
}

// Exit clicked while the search processes events: the scan stops at that very interval,
// nothing moves, and the window closes as soon as the search command has returned.
TEST_F(MainWindowTest, ExitDuringTheSearchStopsItAndClosesAtOnce) {
    // The match lies 7 MiB into the file, so the scan has to process events before it can reach
    // it.
    Start({folder.WriteSparse("large.bin", 8 << 20, {{0x700008, "needle"}})});
    QSignalSpy closed(form.get(), &TForm1::MainWindowClosed);
    int processed = 0;
    dialogs.OnProcessEvents = [&] {
        if (++processed == 1) QTest::mouseClick(form->BitBtn2(), Qt::LeftButton);
        EXPECT_TRUE(form->isVisible());
    };
    form->Edit1()->setText("needle");
    QTest::mouseClick(form->Button3(), Qt::LeftButton);
    // A scan that went on after the click would process events again and raise this count, or move
    // the bar to the match.
    EXPECT_EQ(processed, 1);
    EXPECT_EQ(Bar().Position(), 0);
    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(MainWindowTest, TheSearchTextIsReadInWindows1251) {
    Start();
    form->Edit1()->setText(QString::fromUtf8("Привет, ёж"));
    // Each character becomes one byte; "ё" is a case of its own, as its code B8 lies outside the
    // run that holds the other letters.
    EXPECT_EQ(form->SearchText1251(),
              std::optional<std::string>("\xcf\xf0\xe8\xe2\xe5\xf2, \xb8\xe6"));
    form->Edit1()->setText(QString::fromUtf8("日本"));
    // Text with characters that Windows-1251 lacks gives no value at all, rather than a string
    // with substitutes.
    EXPECT_EQ(form->SearchText1251(), std::nullopt);
}

}  // namespace
}  // namespace sorvel::test
