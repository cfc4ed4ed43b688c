// The program's start-up: Qt's own texts (standard buttons, the context menus Qt builds) in
// the program's Russian, and the chooser and the About box at hand once the main window is
// on screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "QtTextPane.h"
#include "ViewerProgram.h"

namespace sorvel::test {
namespace {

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
    EXPECT_GT(entries, 0);
}

QApplication& App() { return *static_cast<QApplication*>(QCoreApplication::instance()); }

TEST(ViewerProgramTest, QtsStandardButtonsAndContextMenusAreRussian) {
    char name[] = "sorvel";
    char* argv[] = {name, nullptr};
    ViewerProgram program(App(), 1, argv);
    TForm1& form = program.Form1();

    QMessageBox box(QMessageBox::Question, "", "", QMessageBox::Yes | QMessageBox::Cancel, &form);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QString::fromUtf8("Отмена"));
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QString::fromUtf8("&Да"));

    ExpectRussian(*std::unique_ptr<QMenu>(form.Edit1()->createStandardContextMenu()));
    ExpectRussian(*form.Memo1()->CreateContextMenu());
}

// They are built after the main window's first paint, before any input can reach it.
TEST(ViewerProgramTest, OpenAndInfoReachTheirWindowsOnceTheMainWindowIsShown) {
    char name[] = "sorvel";
    char* argv[] = {name, nullptr};
    ViewerProgram program(App(), 1, argv);
    TForm1& form = program.Form1();
    EXPECT_EQ(program.Windows(), nullptr);
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&program] { return program.Windows() != nullptr; }));

    QTest::mouseClick(form.Button1(), Qt::LeftButton);
    EXPECT_TRUE(program.Windows()->FB.isVisible());
    program.Windows()->FB.hide();
    QTimer::singleShot(0, &program.Windows()->AboutBox, [&program] {
        EXPECT_TRUE(program.Windows()->AboutBox.isVisible());
        program.Windows()->AboutBox.Button1Click();
    });
    QTest::mouseClick(form.Button2(), Qt::LeftButton);  // returns once the box has closed
    EXPECT_FALSE(program.Windows()->AboutBox.isVisible());
}

}  // namespace
}  // namespace sorvel::test
