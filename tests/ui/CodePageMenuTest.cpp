// The code page menu on the real window: the button's right-click menu, the pane's submenu
// "Кодировка" and the keys of the two modes the button's cycle does not reach.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include "CodePageMenu.h"
#include "MainWindowFixture.h"
#include "text/CodePages.h"

namespace sorvel::test {
namespace {

// "Привет\nмир" in UTF-8 with LF line ends.
const std::string Utf8Text =
    "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\n\xD0\xBC\xD0\xB8\xD1\x80";
// The same text with one byte per Cyrillic letter, which is what the pane holds in UTF-8 mode. П
// shrinks from D0 9F to the single CF, so dropping one byte here drops the whole letter, while
// dropping one byte of Utf8Text leaves half of it.
const std::string Utf8TextIn1251 = "\xCF\xF0\xE8\xE2\xE5\xF2\n\xEC\xE8\xF0";

class CodePageMenuTest : public MainWindowTest {
protected:
    // The caller owns the menu, and a submenu found in it lives no longer. In a call such as
    // Described(*CodePageSubmenu(*PaneMenu())) the temporary menu lasts to the end of the full
    // expression, which is just long enough.
    std::unique_ptr<QMenu> PaneMenu() { return Pane().CreateContextMenu(); }
    // The submenu "Кодировка" of the pane's context menu.
    static QMenu* CodePageSubmenu(QMenu& menu) {
        for (QAction* action : menu.actions())
            if (action->menu() && action->text() == QString::fromUtf8(CodePageMenuTitle))
                return action->menu();
        return nullptr;
    }
    // Compares the whole text, so an entry that carries its keys after a tab in its text is found
    // only with them included. Gives null when nothing matches.
    static QAction* Entry(QMenu& menu, const char* text) {
        for (QAction* action : menu.actions())
            if (action->text() == QString::fromUtf8(text)) return action;
        return nullptr;
    }
    // The menu's entries as "text key [x]" with "-" for one that is off.
    static QStringList Described(QMenu& menu) {
        QStringList entries;
        for (QAction* action : menu.actions()) {
            QString entry = action->text();
            // Only keys set as the action's shortcut are added here, in the portable form that
            // does not change with the locale. Keys written into the text itself are already in
            // the entry.
            if (!action->shortcut().isEmpty())
                entry += ' ' + action->shortcut().toString(QKeySequence::PortableText);
            // Marks are appended in a fixed order, so the expected strings must have the check
            // before the dash. A separator has no text and comes out as an empty string.
            if (action->isChecked()) entry += " [x]";
            if (!action->isEnabled()) entry += " -";
            entries << entry;
        }
        return entries;
    }
    // The label before the slash names the mode in force, the one after it two other modes, as in
    // "WIN / UCODE DOS".
    std::string Labels() {
        return (form->Label3()->text() + " / " + form->Label4()->text()).toStdString();
    }
};

TEST_F(CodePageMenuTest, BothMenusListTheFiveModesWithTheActiveOneChecked) {
    Start({folder.Write("small.txt", Utf8Text)});
    const std::unique_ptr<QMenu> paneMenu = PaneMenu();
    QMenu* submenu = CodePageSubmenu(*paneMenu);
    ASSERT_NE(submenu, nullptr);
    EXPECT_EQ(paneMenu->actions().back()->menu(), submenu);  // after the pane's own entries
    const QStringList small = {"WIN [x]", "DOS", "UCODE", "UTF-8 Ctrl+U", "KOI8-R Ctrl+K"};
    // The pane's submenu also finds the encoding.
    const QStringList detect = {"", QString::fromUtf8("Определить кодировку\tCtrl+D Ctrl+D")};
    EXPECT_EQ(Described(*submenu), small + detect);
    // The button's menu is compared with the five modes alone, so a separator or a detection entry
    // appearing in it would fail here.
    EXPECT_EQ(Described(*form->CodePages()->CreateButtonMenu()), small);

    form->RunCommand([this] { Engine().OpenFile(LargeFile()); });
    // One click on the button moves the mode from WIN to DOS on the large file, where UCODE is
    // off. The check mark must follow a change made outside the menus, and both menus are built
    // anew after it.
    QTest::mouseClick(form->BitBtn1(), Qt::LeftButton);
    const QStringList large = {"WIN", "DOS [x]", "UCODE -", "UTF-8 Ctrl+U", "KOI8-R Ctrl+K"};
    EXPECT_EQ(Described(*CodePageSubmenu(*PaneMenu())), large + detect);
    EXPECT_EQ(Described(*form->CodePages()->CreateButtonMenu()), large);
}

TEST_F(CodePageMenuTest, EntriesAndKeysSetTheLabelsAndThePaneText) {
    Start({folder.Write("small.txt", Utf8Text)});
    ASSERT_EQ(Pane().Text(), Utf8Text);
    struct Step {
        const char* Situation;
        bool FromThePane;  // a key of the pane; else the focus starts in the search field
        std::function<void()> Act;
        std::string Labels;
        std::string Pane;
    };
    // The steps share one window and each starts in the mode the step before left: UTF-8, WIN,
    // KOI8-R, UTF-8, DOS, KOI8-R. Reordering them changes what a step proves, since a step into
    // the mode already active would pass without doing anything.
    const Step steps[] = {
        {"UTF-8 from the pane's submenu", false,
         [this] { Entry(*CodePageSubmenu(*PaneMenu()), "UTF-8")->trigger(); }, "UTF-8 / WIN DOS",
         Utf8TextIn1251},
        {"the button goes back to WIN", false,
         [this] { QTest::mouseClick(form->BitBtn1(), Qt::LeftButton); }, "WIN / UCODE DOS",
         Utf8Text},
        {"KOI8-R from the button's menu", false,
         [this] { Entry(*form->CodePages()->CreateButtonMenu(), "KOI8-R")->trigger(); },
         "KOI8-R / WIN DOS", Koi8rToAnsiText(Utf8Text)},
        {"Ctrl+U in the pane", true, [this] { Press(Qt::Key_U, Qt::ControlModifier); },
         "UTF-8 / WIN DOS", Utf8TextIn1251},
        {"DOS from the menu, as the cycle's step into it", false,
         [this] { Entry(*form->CodePages()->CreateButtonMenu(), "DOS")->trigger(); },
         "DOS / WIN UCODE", OemToAnsiText(Utf8Text)},
        {"Ctrl+K in the pane", true, [this] { Press(Qt::Key_K, Qt::ControlModifier); },
         "KOI8-R / WIN DOS", Koi8rToAnsiText(Utf8Text)},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.Situation);
        if (step.FromThePane) {
            Pane().setFocus();
        } else {
            // Starting in the search field makes the focus check below meaningful: the menu entry
            // or the button has to move the focus to the pane itself.
            form->Edit1()->setFocus();
        }
        step.Act();
        EXPECT_EQ(Labels(), step.Labels);
        EXPECT_EQ(Pane().Text(), step.Pane);
        EXPECT_EQ(QApplication::focusWidget(), form->Memo1());
    }
    EXPECT_TRUE(dialogs.Messages.empty());
}

TEST_F(CodePageMenuTest, ARightClickOnTheButtonOpensTheMenu) {
    Start({folder.Write("small.txt", Utf8Text)});
    QStringList shown;
    // Queued before the event is sent, because the menu runs its own loop inside the sendEvent
    // below and nothing after that call runs until the menu is closed. The timer fires within that
    // loop.
    QTimer::singleShot(0, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Without a popup the list stays empty and the size check at the end fails.
        if (!popup) return;
        shown = Described(*popup);
        Entry(*popup, "UTF-8")->trigger();
        // Triggering an action from code does not close its menu, so the close is what ends the
        // menu's loop and lets sendEvent return.
        popup->close();
    });
    const QPoint at = form->BitBtn1()->rect().center();
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, form->BitBtn1()->mapToGlobal(at));
    QApplication::sendEvent(form->BitBtn1(), &rightClick);
    EXPECT_EQ(shown.size(), 5);
    EXPECT_EQ(Labels(), "UTF-8 / WIN DOS");
    EXPECT_EQ(Pane().Text(), Utf8TextIn1251);
}

TEST_F(CodePageMenuTest, TheModeOutlivesTheFileAndReadsTextPagesOfALargeOne) {
    Start({folder.Write("first.txt", "a")});
    // The mode is set while another file is shown, so the next file has to be read in it from its
    // first page.
    Press(Qt::Key_U, Qt::ControlModifier);
    form->RunCommand([this] { Engine().OpenFile(folder.Write("small.txt", Utf8Text)); });
    EXPECT_EQ(Pane().Text(), Utf8TextIn1251);

    // "Привет" from offset 15: the text page at bar position 2 starts inside its П.
    const std::string path = folder.WriteSparse("large.log", 1 << 20, {{15, Utf8Text}});
    form->RunCommand([this, &path] { Engine().OpenFile(path); });
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    // Kept to show that going to the text page and back gives the same hex page, with the UTF-8
    // mode on throughout.
    const std::string hexPage = Pane().Text();
    QTest::mouseClick(form->Button5(), Qt::LeftButton);
    EXPECT_EQ(Bar().Position(), 2);
    // The П begun before the page's start is the page before's.
    const std::string cutText = Utf8TextIn1251.substr(1);
    // Only the beginning is compared, as the page runs on past the written text into the sparse
    // file's zeros.
    EXPECT_EQ(Pane().Text().substr(0, cutText.size()), cutText);
    QTest::mouseClick(form->Button5(), Qt::LeftButton);
    EXPECT_EQ(Pane().Text(), hexPage);
    EXPECT_EQ(Labels(), "UTF-8 / WIN DOS");
}

TEST_F(CodePageMenuTest, TheKeyOnALargeFilesTextPageKeepsThePage) {
    const std::string path = folder.WriteSparse("large.log", 1 << 20, {{15, Utf8Text}});
    Start({path});
    // Unlike the test before, the text page is reached in the WIN mode and the key is pressed
    // there, so the page already on show has to be read again in place.
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    QTest::mouseClick(form->Button5(), Qt::LeftButton);
    ASSERT_EQ(Pane().Text().substr(0, 3), Utf8Text.substr(1, 3));  // raw, from inside the П
    Press(Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(Labels(), "UTF-8 / WIN DOS");
    // Position and text view are both checked because a mode change that reopened the file, or
    // fell back to hex, could still set the labels correctly.
    EXPECT_EQ(Bar().Position(), 2);
    EXPECT_TRUE(Engine().State().TextView);
    const std::string cutText = Utf8TextIn1251.substr(1);
    EXPECT_EQ(Pane().Text().substr(0, cutText.size()), cutText);
}

}  // namespace
}  // namespace sorvel::test
