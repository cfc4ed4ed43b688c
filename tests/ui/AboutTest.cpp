// The About box on real widgets offscreen: its texts, its modal showing and its two links.

#include "about.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "FB1.h"
#include "FB1Fixture.h"
#include "UiTestSupport.h"
#include "WheelFilter.h"

namespace sorvel {
namespace {

// Checks the box without showing it, so texts, geometry and fonts must be in place once the
// constructor returns.
TEST(AboutBox, TextsAndLinksAsDesigned) {
    TAboutBox box;
    EXPECT_EQ(box.windowTitle(), QString::fromUtf8("  О программе"));
    EXPECT_EQ(box.Label1->text(), QString::fromUtf8("Sorvel - смотрелка  файлов"));
    EXPECT_EQ(box.Label2->text(), "Version  1.0");
    EXPECT_EQ(box.Label3->text(), QString::fromUtf8("Простая программа для просмотра содержимого "
                                                    "файлов любого формата и размера. "));
    EXPECT_EQ(box.Label6->text(), QString::fromUtf8("Сайты автора программы:"));
    EXPECT_EQ(box.Button1->text(), "Ok");
    EXPECT_EQ(box.Label1->pos(), QPoint(80, 16));
    EXPECT_EQ(box.Label3->geometry(), QRect(88, 80, 233, 57));
    EXPECT_TRUE(box.Label3->wordWrap());
    EXPECT_EQ(box.Image1->geometry(), QRect(16, 16, 41, 41));
    // The picture is smaller than the 41 by 41 label that holds it.
    EXPECT_EQ(AboutPicture().size(), QSize(32, 32));
    EXPECT_EQ(AboutPicture().format(), QImage::Format_Indexed8);
    // The link look comes from the font and palette of a plain-text label, not from rich text, so
    // a click on it has to be handled by the box itself.
    for (const QLabel* link : {box.Label7, box.Label8}) {
        EXPECT_TRUE(link->font().bold());
        EXPECT_TRUE(link->font().underline());
        EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
        EXPECT_EQ(link->textFormat(), Qt::PlainText);
    }
}

TEST(AboutBox, LinksOpenExactlyTheTwoSitesAndAFailedOpenChangesNothing) {
    TAboutBox box;
    std::vector<QUrl> opened;
    // Replaces the opener before any click, so the test records the addresses and starts no
    // browser.
    box.Opener = [&](const QUrl& address) {
        opened.push_back(address);
        return false;  // as when no browser is found
    };
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QTest::mouseClick(box.Label7, Qt::LeftButton);
    QTest::mouseClick(box.Label8, Qt::LeftButton);
    QTest::mouseClick(box.Label6, Qt::LeftButton);  // the label before the links is no link
    // Three clicks but two addresses: the click on Label6 adds none, and the order of the two
    // shows which label leads to which site.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], QUrl(SiteAddress1));
    EXPECT_EQ(opened[1], QUrl(SiteAddress2));
    for (const QUrl& address : opened) EXPECT_EQ(address.scheme(), "https");
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // no message of any kind came up
}

// The box runs modally over the chooser until Ok or its close box ends the run.
class AboutModal : public ::testing::TestWithParam<const char*> {};

// Runs the same box twice over one chooser, closed by its button or by its window depending on the
// parameter. While the box is up, a key sent to the chooser must have no effect; after the second
// run the same key must work again.
TEST_P(AboutModal, ChooserTakesNoInputUntilTheBoxIsClosed) {
    test::ChooserTree tree;
    test::ViewerParts parts;
    TFB fb(parts.View, parts.Guard,
           {{{tree.Path("diskA"), "A", tree.Path("diskA")}}, tree.Path("diskA/docs")});
    fb.show();
    fb.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fb));
    fb.FileListBox1->setFocus();
    TAboutBox box;
    const bool byOk = std::string(GetParam()) == "Ok";

    // The second round shows that a closed box can be run again and blocks the chooser as before.
    for (int showing = 0; showing < 2; ++showing) {
        bool checked = false;
        // exec does not return until the box closes, so the checks are queued beforehand and run
        // inside its event loop. They must also close the box, or exec would never return.
        QTimer::singleShot(0, &box, [&] {
            checked = true;
            EXPECT_EQ(QApplication::activeModalWidget(), &box);
            EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
            EXPECT_EQ(QApplication::focusWidget(), box.Button1);
            // Sent to the chooser's window and not to the focused widget, so it is the modal block
            // that stops it. The file name stays empty because no file gets selected.
            QTest::keyClick(fb.windowHandle(), Qt::Key_End);  // typed at the chooser
            EXPECT_EQ(fb.FileListBox1->FileName(), "");
            if (byOk) {
                QTest::mouseClick(box.Button1, Qt::LeftButton);
            } else {
                // Closing through the window handle takes the path of the frame's close box,
                // without touching the button.
                box.windowHandle()->close();
            }
        });
        box.exec();
        // Without this flag the test could pass with none of the checks in the timer having run.
        EXPECT_TRUE(checked);
        EXPECT_FALSE(box.isVisible());
    }
    // The chooser has to be the active window again before the key is sent. End then selects the
    // last file of the list, Zeta.txt.
    fb.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fb));
    QTest::keyClick(fb.windowHandle(), Qt::Key_End);  // the same key reaches it once closed
    EXPECT_EQ(fb.FileListBox1->FileName(), "Zeta.txt");
}

INSTANTIATE_TEST_SUITE_P(ClosedBy, AboutModal, ::testing::Values("Ok", "CloseBox"));

// The wheel filter sits on the application, so it sees notches aimed at a widget of the modal box
// and passes them to the main form. Modality therefore keeps clicks and keys from the other
// windows but does not stop paging by wheel.
TEST(AboutBox, InfoButtonShowsItModallyAndTheWheelStillPagesTheMainView) {
    test::ChooserTree tree;
    test::ProgramWindows program(tree);
    // Declared after program, whose form its callback uses, so it is destroyed first and cannot
    // call into a form that is gone.
    WheelFilter hook([&](bool up) { program.Form1.WheelStep(up); });
    qApp->installEventFilter(&hook);
    Viewer& view = program.Form1.Engine();
    program.Form1.RunCommand([&] { view.OpenFile(tree.Path("diskA/docs/big.bin")); });
    // Read after the file is open, because the two notches are measured from here.
    const std::int64_t position = program.Form1.PageBarModel().Position();

    TAboutBox& box = program.Windows.AboutBox;
    bool checked = false;
    // Queued before the click on Button2, which blocks until the box closes. The callback finds
    // the box already modal, turns the wheel and then presses Ok to let the click return.
    QTimer::singleShot(0, &box, [&] {
        checked = true;
        EXPECT_EQ(QApplication::activeModalWidget(), &box);
        test::SendWheel(box.Button1, test::NotchDown());
        test::SendWheel(box.Button1, test::NotchDown());
        EXPECT_EQ(program.Form1.PageBarModel().Position(), position + 2);
        // The new position is position + 2, and a page starts at (position - 1) rows, which gives
        // position + 1 rows. This also holds from a start at 0, since the result is then 2 and
        // past the shared first page.
        EXPECT_EQ(view.State().PageOffset, (position + 1) * PageRowBytes);
        QTest::mouseClick(box.Button1, Qt::LeftButton);
    });
    QTest::mouseClick(program.Form1.Button2(), Qt::LeftButton);  // returns when the box is closed
    EXPECT_TRUE(checked);
    EXPECT_FALSE(box.isVisible());
    EXPECT_TRUE(program.Dialogs.Messages.empty());
}

}  // namespace
}  // namespace sorvel
