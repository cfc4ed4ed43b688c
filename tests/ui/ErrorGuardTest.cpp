// The one error guard and the Qt message boxes it shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cerrno>
#include <new>
#include <stdexcept>

#include "ErrorGuard.h"
#include "QtDialogs.h"
#include "files/FileError.h"

namespace sorvel {
namespace {

TEST(ErrorGuard, AnErrorEndsTheCommandAndIsShownAsACriticalBox) {
    // Each row is a command, whether the guard reports it as finished, and the one message
    // expected. The first throws nothing and must leave no message; the others cover a file error
    // worded from its errno, another standard exception with its own text, and exhausted memory.
    const struct {
        std::function<void()> command;
        bool done;
        std::string shown;
    } cases[] = {
        {[] {}, true, ""},
        {[] { throw FileError("/no/such/file", ENOENT); }, false,
         "Не удалось открыть файл «/no/such/file»: нет такого файла или каталога"},
        {[] { throw std::logic_error("not built yet"); }, false,
         "Внутренняя ошибка: not built yet"},
        {[] { throw std::bad_alloc(); }, false, "Недостаточно памяти"},
    };
    for (const auto& c : cases) {
        RecordingDialogs dialogs;
        // Set only after the command returns, so it shows that an exception skips the rest of the
        // guarded function and that the guard's result agrees.
        bool reachedEnd = false;
        EXPECT_EQ(RunGuarded(dialogs,
                             [&] {
                                 c.command();
                                 reachedEnd = true;
                             }),
                  c.done);
        EXPECT_EQ(reachedEnd, c.done);
        if (c.done) {
            EXPECT_TRUE(dialogs.Messages.empty());
            continue;
        }
        ASSERT_EQ(dialogs.Messages.size(), 1u);
        EXPECT_EQ(dialogs.Messages[0].Text, c.shown);
        EXPECT_EQ(dialogs.Messages[0].Icon, MessageIcon::Critical);
    }
}

// The real box: the program's name as its title (not the executable's), the text as plain
// text, the icon asked.
TEST(QtDialogs, BoxesCarryTheProgramsNameAndPlainText) {
    QString title, text;
    // Format and icon start with values other than those expected, so a box that was never looked
    // at cannot pass.
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The message box blocks in its own loop, so the look at it is queued beforehand and runs
    // inside that loop. Accepting the box is what lets MessageBox return.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        format = box->textFormat();
        icon = box->icon();
        box->accept();
    });
    QtDialogs dialogs;
    dialogs.MessageBox("Cannot open file \"/tmp/<b>x</b>.txt\".", MessageIcon::Critical);
    EXPECT_EQ(title, "Sorvel");
    EXPECT_EQ(text, "Cannot open file \"/tmp/<b>x</b>.txt\".");
    // With plain text a path holding <b> is shown letter for letter and not taken as markup.
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(icon, QMessageBox::Critical);
}

}  // namespace
}  // namespace sorvel
