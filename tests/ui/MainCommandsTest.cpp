// The commands beyond the buttons through the real window: their keys and context-menu
// entries, the text dialog, the scan overlay, Esc during a scan, follow.
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "FileDrop.h"
#include "MainCommands.h"
#include "MainWindowFixture.h"
#include "ScanOverlay.h"
#include "TextQueryDialog.h"

namespace sorvel::test {
namespace {

// The window's entry in the pane's context menu whose text begins with `text`.
QAction* Entry(QMenu& menu, const char* text) {
    for (QAction* action : menu.actions())
        if (action->text().startsWith(QString::fromUtf8(text))) return action;
    return nullptr;
}

TEST_F(MainWindowTest, KeysReachTheCommands) {
    const std::string path = folder.WriteSparse("large.bin", 1 << 20, {{0x5004, "Needle"}});
    Start({path});
    dialogs.Answers = {"zz", "0x1000"};
    Press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(dialogs.Refusals.size(), 1u);
    EXPECT_EQ(Bar().Position(), 0x100);
    EXPECT_EQ(Pane().SelLength(), 8);

    form->Edit1()->setText("needle");
    form->Edit1()->setFocus();
    Press(Qt::Key_F3);  // as the search button, also from the search field
    EXPECT_EQ(Bar().Position(), 0x500);
    EXPECT_EQ(QApplication::focusWidget(), form->Memo1());
    Bar().SetPosition(0x100);

    dialogs.Answers = {"4E 65 65 ?? 6C 65"};  // "Nee?le", exact
    Press(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(Bar().Position(), 0x500);    // from the row after 0x100 again
    Press(Qt::Key_F3, Qt::ShiftModifier);  // now the bytes, backwards: none before
    EXPECT_EQ(Bar().Position(), 0x500);
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    dialogs.Messages.clear();

    std::filesystem::resize_file(path, 2 << 20);
    Press(Qt::Key_F5);
    EXPECT_EQ(Bar().Position(), 0x500);
    EXPECT_EQ(Bar().Max(), (2 << 16) - 21);

    Press(Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(Engine().Following());
    EXPECT_TRUE(form->Commands().FollowTimer.isActive());
    Press(Qt::Key_T, Qt::ControlModifier);
    EXPECT_FALSE(Engine().Following());
    EXPECT_TRUE(dialogs.Messages.empty());
}

// Keys while following leave the follow tick where it was: a key held down (its auto-repeat
// a command every few tens of milliseconds) must not push the tick back for ever.
TEST_F(MainWindowTest, KeysWhileFollowingLeaveTheTickWhereItWas) {
    Start({LargeFile()});
    Press(Qt::Key_T, Qt::ControlModifier);
    QTimer& tick = form->Commands().FollowTimer;
    ASSERT_TRUE(tick.isActive());
    tick.start(5000);  // long, so that no tick of its own comes during the keys
    QTest::qWait(100);
    const int left = tick.remainingTime();
    Press(Qt::Key_PageDown);
    Press(Qt::Key_PageDown);
    EXPECT_LE(tick.remainingTime(), left);
}

// Alt+R and the context menu's checked entry switch the field to a regular expression, which
// the field shows; a refused one is said there and nothing is scanned.
TEST_F(MainWindowTest, TheRegularExpressionEntryAndTheField) {
    Start({folder.WriteSparse("large.bin", 1 << 20, {{0x5004, "user=ann"}})});
    const auto marked = [this] { return !form->Edit1()->actions().isEmpty(); };
    EXPECT_FALSE(marked());
    Press(Qt::Key_R, Qt::AltModifier);
    EXPECT_TRUE(Engine().RegexSearch());
    EXPECT_TRUE(marked());
    {
        const std::unique_ptr<QMenu> menu = Pane().CreateContextMenu();
        QAction* entry = Entry(*menu, "Регулярное выражение");
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->isCheckable());
        EXPECT_TRUE(entry->isChecked());
    }
    form->Edit1()->setText("USER=\\w+");
    Press(Qt::Key_F3);
    EXPECT_EQ(Bar().Position(), 0x500);
    form->Edit1()->setText("user=(");
    Press(Qt::Key_F3);
    EXPECT_EQ(QApplication::focusWidget(), form->Edit1());
    EXPECT_TRUE(dialogs.Messages.empty());
    {
        const std::unique_ptr<QMenu> menu = Pane().CreateContextMenu();
        Entry(*menu, "Регулярное выражение")->trigger();
    }
    EXPECT_FALSE(Engine().RegexSearch());
    EXPECT_FALSE(marked());
}

TEST_F(MainWindowTest, ShiftF3StepsBackInTheShownText) {
    Start({folder.Write("small.txt", "abc abc abc")});
    form->Edit1()->setText("ABC");
    for (int i = 0; i < 3; ++i) Press(Qt::Key_F3);
    EXPECT_EQ(Pane().SelStart(), 8);
    Press(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(Pane().SelStart(), 4);
    EXPECT_EQ(Pane().SelLength(), 3);
}

TEST_F(MainWindowTest, TheContextMenuOffersTheCommands) {
    Start({folder.Write("small.txt", "abc")});
    {
        const std::unique_ptr<QMenu> menu = Pane().CreateContextMenu();
        ASSERT_NE(Entry(*menu, "Перейти к адресу…"), nullptr);
        EXPECT_FALSE(Entry(*menu, "Перейти к адресу…")->isEnabled());  // whole-file view
        EXPECT_FALSE(Entry(*menu, "Искать байты…")->isEnabled());
        QAction* follow = Entry(*menu, "Следить за файлом");
        ASSERT_NE(follow, nullptr);
        EXPECT_TRUE(follow->isCheckable());
        EXPECT_FALSE(follow->isChecked());
        follow->trigger();
        EXPECT_TRUE(Engine().Following());
    }
    EXPECT_TRUE(Entry(*Pane().CreateContextMenu(), "Следить за файлом")->isChecked());

    form->Engine().OpenFile(LargeFile());
    const std::unique_ptr<QMenu> menu = Pane().CreateContextMenu();
    EXPECT_FALSE(Entry(*menu, "Следить за файлом")->isChecked());  // another file
    QAction* goTo = Entry(*menu, "Перейти к адресу…");
    ASSERT_TRUE(goTo->isEnabled());
    EXPECT_TRUE(goTo->text().endsWith("Ctrl+G"));
    dialogs.Answers = {"#160"};
    goTo->trigger();
    EXPECT_EQ(Bar().Position(), 10);
    QAction* bytes = Entry(*menu, "Искать байты…");
    ASSERT_TRUE(bytes->isEnabled());
    dialogs.Answers = {"74 65 78 74"};  // "text", at offset 0: not after the bar's row
    bytes->trigger();
    EXPECT_EQ(dialogs.Requests.back().Caption, "Поиск байтов");
    EXPECT_EQ(Bar().Position(), 10);
    EXPECT_EQ(dialogs.Messages.size(), 1u);
}

// The real dialog: a refused text shows its reason inside it, which stays open; a good one
// is taken.
TEST(TextQueryDialogTest, RefusesInsideAndTakesAGoodText) {
    TextRequest request;
    request.Caption = "Переход к адресу";
    request.Prompt = "Адрес:";
    request.Initial = "00000000";
    request.Check = [](std::string_view text) {
        return text == "ok" ? std::string() : std::string("Не то");
    };
    TextQueryDialog dialog(request, nullptr);
    EXPECT_EQ(dialog.Field->selectedText(), "00000000");
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    dialog.Field->setText("bad");
    dialog.accept();
    EXPECT_EQ(dialog.Reason->text(), QString::fromUtf8("Не то"));
    EXPECT_EQ(accepted.count(), 0);
    QTest::keyClicks(dialog.Field, "x");
    EXPECT_TRUE(dialog.Reason->text().isEmpty());  // typing clears the reason
    dialog.Field->setText("ok");
    dialog.accept();
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(dialog.Text(), "ok");
}

// A scan over a large sparse file that finds nothing.
class LongScanTest : public MainWindowTest {
protected:
    void StartLong() {
        Start({folder.WriteSparse("huge.bin", 4LL << 30, {})});
        form->ScanOverlay1()->DelaySeconds = 0;
        form->Edit1()->setText("absent");
        Bar().SetPosition(7);
    }
};

TEST_F(LongScanTest, TheOverlayShowsDuringTheScanAndGoesAfterIt) {
    Start({folder.WriteSparse("big.bin", 64 << 20, {})});
    form->ScanOverlay1()->DelaySeconds = 0;
    form->Edit1()->setText("absent");
    int shown = 0;
    QString text;
    dialogs.OnProcessEvents = [&] {
        QCoreApplication::processEvents();
        if (!form->ScanOverlay1()->isVisible()) return;
        ++shown;
        text = form->ScanOverlay1()->text();
        EXPECT_EQ(Pane().viewport()->cursor().shape(), Qt::BusyCursor);
    };
    QTest::mouseClick(form->Button3(), Qt::LeftButton);
    EXPECT_GT(shown, 10);
    EXPECT_TRUE(text.contains(QString::fromUtf8("Б/с"))) << text.toStdString();
    EXPECT_FALSE(form->ScanOverlay1()->isVisible());
    EXPECT_NE(Pane().viewport()->cursor().shape(), Qt::BusyCursor);
}

// A short scan shows nothing.
TEST_F(MainWindowTest, AShortScanShowsNoOverlay) {
    Start({LargeFile()});
    bool shown = false;
    dialogs.OnProcessEvents = [&] { shown = shown || form->ScanOverlay1()->isVisible(); };
    form->Edit1()->setText("absent");
    QTest::mouseClick(form->Button3(), Qt::LeftButton);
    EXPECT_FALSE(shown);
}

// Esc in a control other than the pane stops the scan at the interval it is pressed in:
// nothing moves, nothing is selected, nothing is said.
TEST_F(LongScanTest, EscOutsideThePaneStopsTheScan) {
    StartLong();
    form->Edit1()->setFocus();
    int processed = 0;
    QElapsedTimer sinceEsc;
    dialogs.OnProcessEvents = [&] {
        if (++processed == 3) {
            sinceEsc.start();
            QTest::keyClick(form->Edit1(), Qt::Key_Escape);
        }
    };
    QTest::mouseClick(form->Button3(), Qt::LeftButton);
    const double stopMs = static_cast<double>(sinceEsc.nsecsElapsed()) / 1e6;
    std::printf("Esc to the scan's stop: %.3f ms\n", stopMs);
    EXPECT_EQ(processed, 3);
    EXPECT_EQ(Bar().Position(), 7);
    EXPECT_EQ(Pane().SelLength(), 0);
    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->ScanOverlay1()->isVisible());
    // With no scan running, Esc in the field does what it did: nothing.
    QTest::keyClick(form->Edit1(), Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
}

// Esc in the pane during a scan keeps closing the window: the scan stops and the window
// closes at once.
TEST_F(LongScanTest, EscInThePaneClosesAtOnce) {
    StartLong();
    QSignalSpy closed(form.get(), &TForm1::MainWindowClosed);
    int processed = 0;
    dialogs.OnProcessEvents = [&] {
        if (++processed == 2) QTest::keyClick(form->Memo1(), Qt::Key_Escape);
    };
    QTest::mouseClick(form->Button3(), Qt::LeftButton);
    EXPECT_EQ(processed, 2);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(form->isVisible());
}

// Searches asked for while a scan runs start no scan inside it: F3 pressed 60 times, Enter
// in the field, Shift+F3 and Ctrl+B. The overlay says a search is running and how to stop
// it; Esc stops the one scan at once.
TEST_F(LongScanTest, SearchesDuringAScanStartNone) {
    StartLong();
    int depth = 0;
    int deepest = 0;
    int processed = 0;
    QString overlay;
    dialogs.OnProcessEvents = [&] {
        deepest = std::max(deepest, ++depth);
        if (++processed == 2) {
            for (int i = 0; i < 60; ++i) Press(Qt::Key_F3);
            QTest::keyClick(form->Edit1(), Qt::Key_Return);
            Press(Qt::Key_F3, Qt::ShiftModifier);
            Press(Qt::Key_B, Qt::ControlModifier);
            overlay = form->ScanOverlay1()->isVisible() ? form->ScanOverlay1()->text() : "";
            QTest::keyClick(form->Edit1(), Qt::Key_Escape);
        }
        --depth;
    };
    QTest::mouseClick(form->Button3(), Qt::LeftButton);
    EXPECT_EQ(deepest, 1) << "a scan ran inside the scan";
    EXPECT_EQ(processed, 2) << "Esc stopped the scan at the interval it was pressed in";
    EXPECT_TRUE(overlay.endsWith(QString::fromUtf8("\nПоиск уже идёт — Esc остановит")))
        << overlay.toStdString();
    EXPECT_TRUE(dialogs.Requests.empty()) << "Ctrl+B asked for bytes";
    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_EQ(Bar().Position(), 7);
    EXPECT_FALSE(form->ScanOverlay1()->isVisible());
    EXPECT_FALSE(Engine().Scanning());
}

// A small text dropped on the window while a large file is searched: it is shown whole and
// stays so, the search's hit in the other file is not applied to it.
TEST_F(LongScanTest, AFileDroppedDuringAScanKeepsItsOwnView) {
    const std::int64_t size = 4LL << 30;
    Start({folder.WriteSparse("huge.bin", size, {{size - 100, "needle"}})});
    const FileDrop drop(*form, Engine(), [this](const std::function<void()>& command) {
        return form->RunCommand(command);
    });
    const std::string small = folder.Write("small.txt", "a small text");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(small))});
    int processed = 0;
    dialogs.OnProcessEvents = [&] {
        if (++processed != 3) return;
        const QPoint at(20, 60);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(form->Memo1()->viewport(), &enter);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(form->Memo1()->viewport(), &dropped);
    };
    form->Edit1()->setText("needle");
    QTest::mouseClick(form->Button3(), Qt::LeftButton);
    EXPECT_EQ(processed, 3) << "the scan went on after the drop";
    EXPECT_EQ(Pane().Text(), "a small text");
    EXPECT_EQ(Pane().SelLength(), 0);
    EXPECT_TRUE(form->windowTitle().contains(QString::fromStdString(small)));
    EXPECT_TRUE(Engine().State().WholeFileView);
    EXPECT_FALSE(form->ScrollBar1()->isVisible());
    EXPECT_TRUE(dialogs.Messages.empty());
    // The bar's model, moved as a late hit would move it, renders no page into the text.
    Bar().SetPosition(Bar().Max());
    EXPECT_EQ(Pane().Text(), "a small text");
}

// A growing file followed through the window's timer: the view at its end follows.
TEST_F(MainWindowTest, FollowPicksUpGrowthWithinHalfASecond) {
    const std::string path = folder.WriteSparse("log.bin", 1 << 20, {});
    Start({path});
    Press(Qt::Key_End);
    Press(Qt::Key_T, Qt::ControlModifier);
    std::filesystem::resize_file(path, (1 << 20) + 1600);
    QElapsedTimer waited;
    waited.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Bar().Max() == LargeMax + 100; }, 500));
    std::printf("growth shown after %lld ms\n", static_cast<long long>(waited.elapsed()));
    EXPECT_EQ(Bar().Position(), Bar().Max());
}

// Reading a followed log a little above its end: F5 and a follow tick keep the rows on view
// and the caret; once the view is back at the end, new lines scroll into view.
TEST_F(MainWindowTest, FollowAndF5KeepTheReadingPositionInTheWholeText) {
    std::string lines;
    for (int i = 0; i < 2000; ++i) lines += "line " + std::to_string(i) + "\r\n";
    const std::string path = folder.Write("log.txt", lines);
    Start({path});
    Press(Qt::Key_End, Qt::ControlModifier);
    Press(Qt::Key_PageUp);
    Press(Qt::Key_PageUp);
    const std::int64_t top = Pane().TopLine();
    const CaretPos caret = Pane().Caret();
    ASSERT_GT(top, 1900);
    Press(Qt::Key_T, Qt::ControlModifier);
    std::FILE* log = std::fopen(path.c_str(), "ab");
    std::fputs("appended\r\n", log);
    std::fflush(log);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Pane().LineCount() == 2001; }, 500));
    EXPECT_EQ(Pane().TopLine(), top);
    EXPECT_EQ(Pane().Caret(), caret);
    std::fputs("again\r\n", log);
    std::fflush(log);
    Press(Qt::Key_F5);
    EXPECT_EQ(Pane().LineCount(), 2002);
    EXPECT_EQ(Pane().TopLine(), top);
    EXPECT_EQ(Pane().Caret(), caret);

    Press(Qt::Key_End, Qt::ControlModifier);
    const std::int64_t endTop = Pane().TopLine();
    std::fputs("last\r\n", log);
    std::fflush(log);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Pane().LineCount() == 2003; }, 500));
    EXPECT_EQ(Pane().TopLine(), endTop + 1);
    EXPECT_EQ(Pane().Caret(), (CaretPos{2003, 0}));

    // Scrolled up by the wheel, the caret left at the end: the caret follows, the view stays.
    Pane().ScrollLines(-30);
    std::fputs("after\r\n", log);
    std::fclose(log);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Pane().LineCount() == 2004; }, 500));
    EXPECT_EQ(Pane().TopLine(), endTop + 1 - 30);
    EXPECT_EQ(Pane().Caret(), (CaretPos{2004, 0}));
    EXPECT_TRUE(dialogs.Messages.empty());
}

// A followed file that is deleted: one error box naming it, then the timer stops.
TEST_F(MainWindowTest, AFollowedFileThatIsGoneIsSaidOnce) {
    const std::string path = LargeFile();
    Start({path});
    Press(Qt::Key_T, Qt::ControlModifier);
    std::filesystem::remove(path);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogs.Messages.empty(); }, 500));
    QTest::qWait(3 * MainCommands::FollowIntervalMs);
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    EXPECT_EQ(dialogs.Messages[0].Icon, MessageIcon::Critical);
    EXPECT_EQ(dialogs.Messages[0].Text,
              "Не удалось открыть файл «" + path + "»: нет такого файла или каталога");
    EXPECT_FALSE(form->Commands().FollowTimer.isActive());
    EXPECT_FALSE(Engine().Following());
    EXPECT_EQ(Bar().Max(), LargeMax);  // the view as it was
}

}  // namespace
}  // namespace sorvel::test
