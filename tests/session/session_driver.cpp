// A whole viewer session through the real windows, as the program starts them: the file of
// the command line paged, a search in it, a small file opened from the chooser, the code
// page cycle, the in-text search, the About box, word wrap, and Esc to end. The session
// test runs it under strace against an X server. Prints "session done" once every step
// took effect; any step that did not is named on standard error (exit 1).
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "FontWarmUp.h"
#include "QtTextPane.h"
#include "StartupEnvironment.h"
#include "ViewerProgram.h"
#include "about.h"

namespace {

bool failed = false;

void Expect(bool holds, const char* step) {
    if (holds) return;
    std::fprintf(stderr, "session step failed: %s\n", step);
    failed = true;
}

template <typename Window>
Window* Shown() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<Window*>(widget);
        if (window != nullptr && window->isVisible()) return window;
    }
    return nullptr;
}

QListWidgetItem* ItemNamed(QListWidget& list, const QString& name) {
    for (int row = 0; row < list.count(); ++row)
        if (list.item(row)->text().trimmed() == name) return list.item(row);
    return nullptr;
}

// A modal window closes once it is on screen: the About box by its Ok button; a message
// box, which no step of the session should bring up, is a failed step.
void CloseModalWindows() {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->windowHandle()->isExposed()) return;
        if (auto* about = qobject_cast<sorvel::TAboutBox*>(modal)) {
            QTest::mouseClick(about->Button1, Qt::LeftButton);
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            std::fprintf(stderr, "message: %s\n", box->text().toUtf8().constData());
            Expect(false, "no message box");
            box->done(0);
        }
    });
    poll->start(20);
}

void RunSession(sorvel::ViewerProgram& program, const char* smallFile) {
    sorvel::TForm1& form = program.Form1();
    Expect(QTest::qWaitForWindowExposed(&form), "the main window is shown");
    // The chooser and the About box are built after the first paint.
    Expect(QTest::qWaitFor([&program] { return program.Windows() != nullptr; }),
           "the chooser and the About box are built");
    auto& bar = form.PageBarModel();
    for (const Qt::Key key : {Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_Down, Qt::Key_End,
                              Qt::Key_Home, Qt::Key_PageDown})
        QTest::keyClick(form.Memo1(), key);
    Expect(bar.Position() > 1, "paging");
    QTest::mouseClick(form.Button5(), Qt::LeftButton);
    Expect(form.Engine().State().TextView, "the text page");
    QTest::keyClick(form.Memo1(), Qt::Key_PageDown);
    QTest::mouseClick(form.Button5(), Qt::LeftButton);
    Expect(!form.Engine().State().TextView, "back to the hex page");

    const std::int64_t before = form.Engine().State().PageOffset;
    QTest::keyClicks(form.Edit1(), "needle");
    QTest::keyClick(form.Edit1(), Qt::Key_Return);
    Expect(form.Engine().State().PageOffset > before, "the in-file search moves to the match");

    QTest::mouseClick(form.Button1(), Qt::LeftButton);
    sorvel::TFB* chooser = Shown<sorvel::TFB>();
    Expect(chooser != nullptr && QTest::qWaitForWindowExposed(chooser), "the chooser is shown");
    if (chooser == nullptr) return;
    QListWidgetItem* item = ItemNamed(*chooser->FileListBox1, QString::fromUtf8(smallFile));
    Expect(item != nullptr, "the chooser lists the small file");
    if (item == nullptr) return;
    const QPoint at = chooser->FileListBox1->visualItemRect(item).center();
    QTest::mouseClick(chooser->FileListBox1->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(chooser->FileListBox1->viewport(), Qt::LeftButton, {}, at);
    Expect(form.Engine().State().WholeFileView && !chooser->isVisible(),
           "a double-click opens the small file");

    for (const char* label : {"DOS", "UCODE", "WIN"}) {
        QTest::mouseClick(form.BitBtn1(), Qt::LeftButton);
        Expect(form.Label3()->text() == label, "the code page cycle");
    }
    form.Edit1()->clear();
    QTest::keyClicks(form.Edit1(), "needle");
    QTest::mouseClick(form.Button3(), Qt::LeftButton);
    Expect(form.Memo1()->SelLength() > 0, "the in-text search selects the match");

    QTest::mouseClick(form.Button2(), Qt::LeftButton);  // returns once the box has closed
    QTest::mouseClick(form.BitBtn3(), Qt::LeftButton);
}

}  // namespace

// argv[1]: the large file the session starts on; argv[2]: the name of a small file in the
// working folder, which the chooser shows first.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s LARGE-FILE SMALL-FILE-NAME\n", argv[0]);
        return 2;
    }
    sorvel::PrepareStartupEnvironment();
    sorvel::FontWarmUp fonts;
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    fonts.Wait();
    sorvel::ViewerProgram program(app, 2, argv);
    sorvel::TForm1& form = program.Form1();
    form.show();
    CloseModalWindows();
    QTimer::singleShot(0, &form, [&program, &form, argv] {
        RunSession(program, argv[2]);
        QTest::keyClick(form.Memo1(), Qt::Key_Escape);
        if (!form.isVisible()) return;
        Expect(false, "Esc ends the program");
        QApplication::quit();
    });
    app.exec();
    if (failed) return 1;
    std::printf("session done\n");
    return 0;
}
