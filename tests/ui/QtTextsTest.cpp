// Qt's own texts (standard buttons, the context menus Qt builds) in the program's Russian.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <memory>

#include "QtTextPane.h"
#include "ViewerProgram.h"

namespace sorvel::test {
namespace {

// One character from U+0400 to U+04FF is enough, so Russian text mixed with an ampersand or a
// Latin key name still passes.
bool HasCyrillic(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF) return true;
    return false;
}

void ExpectRussian(const QMenu& menu) {
    int entries = 0;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator()) continue;
        ++entries;
        EXPECT_TRUE(HasCyrillic(action->text())) << action->text().toStdString();
    }
    // Without this, an empty menu or one of separators alone would pass with nothing checked.
    EXPECT_GT(entries, 0);
}

TEST(QtTextsTest, StandardButtonsAndContextMenusAreRussian) {
    char name[] = "sorvel";
    char* argv[] = {name, nullptr};
    // Qt allows one application object per process, so the running one is lent here; the cast is
    // unchecked and needs it to be a QApplication.
    ViewerProgram program(*static_cast<QApplication*>(QCoreApplication::instance()), 1, argv);
    TForm1& form = program.Form1();

    // The box is never shown: its button texts can be read without a modal loop that would block
    // the test.
    QMessageBox box(QMessageBox::Question, "", "", QMessageBox::Yes | QMessageBox::Cancel, &form);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QString::fromUtf8("Отмена"));
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QString::fromUtf8("&Да"));

    // The caller owns the menu Qt returns; the temporary pointer keeps it alive until the check
    // returns, then deletes it.
    ExpectRussian(*std::unique_ptr<QMenu>(form.Edit1->createStandardContextMenu()));
    ExpectRussian(*form.Memo1->CreateContextMenu());
}

}  // namespace
}  // namespace sorvel::test
