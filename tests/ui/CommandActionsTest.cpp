// The command table in the real window: one action per row with the row's text and keys,
// no key twice, each action enabled exactly when the engine can run its command (no file, a
// small file, a large one, during a scan); and the new keys, pressed as a user types them,
// changing the view as their commands do.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QWheelEvent>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "CommandActions.h"
#include "MainWindowFixture.h"
#include "ScanOverlay.h"

namespace sorvel::test {
namespace {

class CommandActionsTest : public MainWindowTest {
protected:
    void OpenAsTheChooserDoes(const std::string& path) {
        form->RunCommand([&] { Engine().OpenFile(path); });
    }
    // Every row's action (and pane-keys action) enabled as CanRun says; "" when all agree.
    std::string Disagreements() {
        std::string wrong;
        for (const CommandRow& row : CommandTable()) {
            const bool can = Engine().CanRun(row.Id);
            QAction* paneKeys = form->Actions().PaneKeysOf(row.Id);
            if (form->Actions().ActionOf(row.Id).isEnabled() != can ||
                (paneKeys && paneKeys->isEnabled() != can))
                (wrong += std::string(row.Text)) += ';';
        }
        return wrong;
    }
};

TEST_F(CommandActionsTest, OneActionPerRowWithItsKeysEnabledAsTheEngineSays) {
    Start();
    std::set<QString> keys;
    for (const CommandRow& row : CommandTable()) {
        SCOPED_TRACE(std::string(row.Text));
        QAction& action = form->Actions().ActionOf(row.Id);
        EXPECT_TRUE(action.text().startsWith(QString::fromUtf8(row.Text)));
        EXPECT_EQ(action.isCheckable(), row.Checkable);
        QAction* paneKeys = form->Actions().PaneKeysOf(row.Id);
        EXPECT_EQ(paneKeys != nullptr, !row.PaneKeys.empty());
        if (!row.WindowKeys.empty()) {
            EXPECT_EQ(action.shortcuts(), CommandActions::KeysOf(row.WindowKeys));
            EXPECT_EQ(action.shortcutContext(), Qt::WindowShortcut);
        }
        if (paneKeys) {
            EXPECT_EQ(paneKeys->shortcuts(), CommandActions::KeysOf(row.PaneKeys));
            EXPECT_EQ(paneKeys->shortcutContext(), Qt::WidgetShortcut);
            EXPECT_TRUE(Pane().actions().contains(paneKeys));
        }
        // A row with pane keys alone has them on its one action.
        for (const QAction* holder : {&action, paneKeys == &action ? nullptr : paneKeys}) {
            if (!holder) continue;
            for (const QKeySequence& key : holder->shortcuts()) {
                EXPECT_FALSE(key.isEmpty());
                EXPECT_TRUE(keys.insert(key.toString()).second) << key.toString().toStdString();
            }
        }
    }
    EXPECT_EQ(Disagreements(), "");  // no file
    OpenAsTheChooserDoes(folder.Write("small.txt", "abc"));
    EXPECT_EQ(Disagreements(), "");
    OpenAsTheChooserDoes(LargeFile());
    EXPECT_EQ(Disagreements(), "");
}

TEST_F(CommandActionsTest, DuringAScanTheActionsStayAsTheEngineSays) {
    Start({folder.WriteSparse("huge.bin", 4LL << 30, {})});
    form->Edit1()->setText("absent");
    std::string during = "no scan";
    std::string afterZoom = "no scan";
    dialogs.OnProcessEvents = [&] {
        during = Disagreements();
        // A command run meanwhile shows what it changed at once: a zoom makes its reset possible.
        Press(Qt::Key_Plus, Qt::ControlModifier);
        afterZoom = Disagreements();
        // F5 stops the scan and reads the file again.
        EXPECT_TRUE(form->Actions().ActionOf(Command::Reload).isEnabled());
        Press(Qt::Key_F5);
    };
    Press(Qt::Key_F3);
    EXPECT_EQ(during, "");
    EXPECT_EQ(afterZoom, "");
    EXPECT_FALSE(Engine().Scanning());
}

// The new keys as typed, with the focus in the pane or in the search field: each row's key,
// then what the view shows after it.
TEST_F(CommandActionsTest, TheNewKeysDoWhatTheirCommandsDo) {
    Start({LargeFile(), folder.Write("second.txt", "second")});
    int chooserShown = 0;
    form->ShowChooser = [&] { ++chooserShown; };
    form->Edit1()->setText("begins");
    const auto position = [this] { return std::to_string(Bar().Position()); };
    const auto focus = [] {
        QWidget* widget = QApplication::focusWidget();
        return widget ? std::string(widget->metaObject()->className()) : std::string("none");
    };
    const auto font = [this] {
        return std::to_string(Pane().FontSizePoints()) + "pt " +
               std::to_string(Engine().State().LinesPerPage) + " rows";
    };
    struct Case {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        std::function<std::string()> Seen;
        std::string Want;
    };
    const std::vector<Case> cases = {
        {Qt::Key_Space, Qt::NoModifier, position, "23"},  // as PgDn from the start
        {Qt::Key_Space, Qt::NoModifier, position, "46"},
        {Qt::Key_Space, Qt::ShiftModifier, position, "23"},
        {Qt::Key_G, Qt::ShiftModifier, position, std::to_string(LargeMax)},
        {Qt::Key_G, Qt::NoModifier, position, "1"},
        {Qt::Key_N, Qt::NoModifier, position, "1"},  // "begins" is in row 0: nothing after
        {Qt::Key_Slash, Qt::NoModifier, focus, "QLineEdit"},
        {Qt::Key_F, Qt::ControlModifier,
         [this] { return form->Edit1()->selectedText().toStdString(); }, "begins"},
        {Qt::Key_Q, Qt::NoModifier, focus, "QLineEdit"},  // typed into the field, not a close
        {Qt::Key_Plus, Qt::ControlModifier, font, "11pt 21 rows"},
        {Qt::Key_Minus, Qt::ControlModifier, font, "10pt 23 rows"},
        {Qt::Key_Minus, Qt::ControlModifier, font, "9pt 26 rows"},
        {Qt::Key_0, Qt::ControlModifier, font, "10pt 23 rows"},
        {Qt::Key_O, Qt::ControlModifier, [&] { return std::to_string(chooserShown); }, "1"},
        {Qt::Key_L, Qt::ControlModifier,
         [this] { return std::string(Engine().State().LineView ? "lines" : "pages"); }, "lines"},
        {Qt::Key_Right, Qt::AltModifier, [this] { return Pane().Text(); }, "second"},
    };
    Pane().setFocus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Want);
        Press(c.Key, c.Modifiers);
        EXPECT_EQ(c.Seen(), c.Want);
    }
    EXPECT_TRUE(dialogs.Messages.empty() || dialogs.Messages.size() == 1u);  // N's "not found"

    QSignalSpy closed(form.get(), &TForm1::MainWindowClosed);
    Pane().setFocus();
    Press(Qt::Key_Q);
    EXPECT_EQ(closed.count(), 1);
    for (const QKeyCombination key : {Qt::CTRL | Qt::Key_W, Qt::CTRL | Qt::Key_Q}) {
        form->show();
        form->Edit1()->setFocus();
        Press(key.key(), key.keyboardModifiers());
        EXPECT_FALSE(form->isVisible());
    }
    EXPECT_EQ(closed.count(), 3);
}

// The wheel keeps its meaning with Ctrl: a notch steps the bar, the font stays.
TEST_F(CommandActionsTest, CtrlAndTheWheelStepAsTheWheelAlone) {
    Start({LargeFile()});
    QWidget* viewport = Pane().viewport();
    const QPointF at = QRectF(viewport->rect()).center();
    QWheelEvent notch(at, viewport->mapToGlobal(at), {}, NotchDown(), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    const std::int64_t before = Bar().Position();
    QApplication::sendEvent(viewport, &notch);
    EXPECT_EQ(Bar().Position(), before + 1);
    EXPECT_EQ(Pane().FontSizePoints(), 10);
}

// Enter presses the focused button; Shift+F10 and the Menu key open the pane's context
// menu, once, with the table's entries in it.
TEST_F(CommandActionsTest, EnterPressesAButtonAndKeysOpenTheContextMenu) {
    Start({LargeFile()});
    form->Button5()->setFocus();
    Press(Qt::Key_Return);
    EXPECT_TRUE(Engine().State().TextView);  // TXT - HEX, pressed
    form->Button5()->setFocus();             // which gave the pane the focus
    Press(Qt::Key_Enter);
    EXPECT_FALSE(Engine().State().TextView);

    for (const QKeyCombination key : {Qt::SHIFT | Qt::Key_F10, QKeyCombination(Qt::Key_Menu)}) {
        Pane().setFocus();
        int opened = 0;
        QStringList entries;
        // The menu runs its own loop: looked at, then closed from inside it.
        const std::function<void()> look = [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            ++opened;
            for (QAction* action : menu->actions()) entries << action->text();
            menu->close();
        };
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, look);
        poll.start(10);
        Press(key.key(), key.keyboardModifiers());
        QTest::qWait(50);
        EXPECT_EQ(opened, 1) << key.toCombined();
        EXPECT_TRUE(entries.join('|').contains(QString::fromUtf8("Искать дальше\tF3")))
            << entries.join('|').toStdString();
    }
}

}  // namespace
}  // namespace sorvel::test
