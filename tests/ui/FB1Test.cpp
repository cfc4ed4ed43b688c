// The file chooser on real widgets offscreen, over a real folder tree.

#include "FB1.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <cstdio>

#include "FB1Fixture.h"

namespace sorvel {
namespace {

using test::Click;
using test::DoubleClick;
using test::Texts;

// The three bytes are one character in UTF-8, the replacement sign the list shows where the name
// on disk holds the single byte 0xFF. A hex escape takes in every hex digit after it, so it ends
// here only because 'n' is not one.
const QString BadName = QString::fromUtf8("bad\xEF\xBF\xBDname.txt");  // U+FFFD for the 0xFF
// Taken for rich text, this name would lose its tag, its double space would shrink to one and
// "&amp;" would turn into "&", so each of the three gives a wrong reading away.
const QString MarkupName = "<i>looks  like &amp; markup.txt";

// The tooltip the mouse brings up over the row `text`, as its label draws it.
std::string ShownHint(QListWidget& list, const QString& text) {
    const QPoint at = test::CenterOf(list, text);
    QHelpEvent help(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
    // sendEvent returns only after the event is handled, so a tip it brings up can be read on the
    // next line.
    QApplication::sendEvent(list.viewport(), &help);
    // Read before hiding: QToolTip gives an empty text when no tip is visible.
    const QString tip = QToolTip::text();
    QToolTip::hideText();
    // A plain tip is compared as it stands. One that looks like markup goes through a document,
    // which drops tags, resolves entities and gives no-break spaces back as ordinary ones, leaving
    // the characters a user would see.
    if (!Qt::mightBeRichText(tip)) return tip.toStdString();
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText().toStdString();
}

// Each test gets a fresh folder tree, viewer parts and a chooser already on screen, with drives A
// and B and diskA/docs as the folder to start in. Tests act on the widgets by mouse and keys, then
// compare the lists with the viewer's state, memo and recorded messages.
class ChooserTest : public ::testing::Test {
protected:
    ChooserTest()
        : fb(parts.View, parts.Guard,
             {{{tree.Path("diskA"), "A", tree.Path("diskA")},
               {tree.Path("diskB"), "B", tree.Path("diskB")}},
              tree.Path("diskA/docs")}) {
        fb.show();
        // Rows are clicked by their position, so the window has to be exposed first. A constructor
        // cannot hold an ASSERT, which returns a value-less result from the function, hence
        // EXPECT.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&fb));
    }

    QStringList FileNames() const { return Texts(*fb.FileListBox1); }
    QStringList FolderRows() const { return Texts(*fb.DirectoryListBox1); }

    // The order of these three matters: members are built from top to bottom, and fb is built from
    // paths in tree and from objects in parts. It is also destroyed first, while both still exist.
    test::ChooserTree tree;
    test::ViewerParts parts;
    TFB fb;
};

// The order ignores case: by bytes 'Z' (0x5A) would come before 'a' (0x61) and put Zeta.txt ahead
// of alpha.txt.
TEST_F(ChooserTest, ListsSortedFilesAndTheFolderChainByRawNames) {
    // Hidden names, folders, a pipe and a dangling link are no files to open.
    EXPECT_EQ(FileNames(),
              (QStringList{MarkupName, "alpha.txt", BadName, "big.bin", "link.txt", "Zeta.txt"}));
    // The rows are the drive's root by its full path, the folders down to the current one, then
    // its subfolders.
    EXPECT_EQ(FolderRows(),
              (QStringList{QString::fromStdString(tree.Path("diskA")), "docs", "sub"}));
    EXPECT_EQ(fb.DirectoryListBox1->Directory(), tree.Path("diskA/docs"));
    EXPECT_EQ(fb.DirectoryListBox1->currentRow(), 1);  // the current folder's row
    EXPECT_EQ(fb.FileListBox1->Directory(), tree.Path("diskA/docs"));
}

TEST_F(ChooserTest, FolderIsEnteredByEnterOrDoubleClickButNotBySingleClick) {
    Click(*fb.DirectoryListBox1, "sub");
    EXPECT_EQ(fb.DirectoryListBox1->Directory(), tree.Path("diskA/docs"));
    EXPECT_EQ(fb.FileListHint(), QString::fromUtf8("Это файл"));

    // Enter acts on the row the single click above made current.
    QTest::keyClick(fb.DirectoryListBox1, Qt::Key_Return);
    EXPECT_EQ(fb.DirectoryListBox1->Directory(), tree.Path("diskA/docs/sub"));
    EXPECT_EQ(FileNames(), QStringList{"inner.txt"});
    // The starting hint does not come back after a folder change, even though no file is selected.
    EXPECT_EQ(fb.FileListHint(), QString());

    // A row higher in the chain leads back up, here two levels from docs/sub to the root.
    DoubleClick(*fb.DirectoryListBox1, QString::fromStdString(tree.Path("diskA")));
    EXPECT_EQ(fb.DirectoryListBox1->Directory(), tree.Path("diskA"));
    EXPECT_EQ(FolderRows(),
              (QStringList{QString::fromStdString(tree.Path("diskA")), "docs", "empty"}));
    EXPECT_EQ(FileNames(), QStringList{"top.txt"});
    EXPECT_TRUE(parts.Dialogs.Messages.empty());
}

TEST_F(ChooserTest, HintNamesTheSelectedFileByClickOrArrowKey) {
    EXPECT_EQ(fb.FileListHint(), QString::fromUtf8("Это файл"));
    Click(*fb.FileListBox1, "big.bin");
    EXPECT_EQ(fb.FileListHint(), "big.bin");
    QTest::keyClick(fb.FileListBox1, Qt::Key_Down);
    EXPECT_EQ(fb.FileListHint(), "link.txt");
    // Two steps up from link.txt pass big.bin and end on the name with the replacement sign.
    QTest::keyClick(fb.FileListBox1, Qt::Key_Up);
    QTest::keyClick(fb.FileListBox1, Qt::Key_Up);
    EXPECT_EQ(fb.FileListHint(), BadName);
    EXPECT_EQ(ShownHint(*fb.FileListBox1, BadName), BadName.toStdString());
    // A name is shown as it is, never taken for markup.
    Click(*fb.FileListBox1, MarkupName);
    EXPECT_EQ(fb.FileListHint(), MarkupName);
    EXPECT_EQ(ShownHint(*fb.FileListBox1, MarkupName), MarkupName.toStdString());
    EXPECT_EQ(parts.View.State().CurrentFile, "");  // selecting opens nothing
}

TEST_F(ChooserTest, DoubleClickOpensTheFileHidesAndComesBackAsLeft) {
    DoubleClick(*fb.FileListBox1, "alpha.txt");
    EXPECT_EQ(parts.View.State().CurrentFile, tree.Path("diskA/docs/alpha.txt"));
    EXPECT_EQ(parts.Memo.Text(), "alpha text");
    EXPECT_NE(parts.Surface.Caption.find(tree.Path("diskA/docs/alpha.txt")), std::string::npos);
    EXPECT_EQ(parts.Memo.FocusCount(), 1);
    EXPECT_FALSE(fb.isVisible());

    // The same object is shown again, so folder, selection and hint must outlive the hiding.
    fb.show();
    EXPECT_EQ(fb.DirectoryListBox1->Directory(), tree.Path("diskA/docs"));
    EXPECT_EQ(fb.FileListBox1->FileName(), "alpha.txt");
    EXPECT_EQ(fb.FileListHint(), "alpha.txt");
}

// Encoding the row's text back would give EF BF BD in place of FF, a different name, so the path
// must come from the bytes read from the folder.
TEST_F(ChooserTest, NameThatIsNotUtf8OpensByItsBytes) {
    DoubleClick(*fb.FileListBox1, BadName);
    EXPECT_EQ(parts.View.State().CurrentFile, tree.Path("diskA/docs/bad\xFFname.txt"));
    EXPECT_EQ(parts.Memo.Text(), "raw bytes name");
    EXPECT_TRUE(parts.Dialogs.Messages.empty());
}

TEST_F(ChooserTest, DoubleClickWithNoFileSelectedClearsCurrentFileOnly) {
    // Opening a file first gives the later double click a current file to clear, and a text and
    // caption to leave alone.
    DoubleClick(*fb.FileListBox1, "Zeta.txt");
    fb.show();
    DoubleClick(*fb.DirectoryListBox1, QString::fromStdString(tree.Path("diskA")));
    DoubleClick(*fb.DirectoryListBox1, "empty");
    ASSERT_EQ(fb.FileListBox1->count(), 0);
    const int writes = parts.Memo.WriteCount();
    const std::string caption = parts.Surface.Caption;

    // An empty list has no row to aim at, so the click goes to a fixed point in the viewport.
    QTest::mouseDClick(fb.FileListBox1->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(parts.View.State().CurrentFile, "");
    EXPECT_EQ(parts.Memo.Text(), "zeta");
    EXPECT_EQ(parts.Memo.WriteCount(), writes);
    EXPECT_EQ(parts.Surface.Caption, caption);
    EXPECT_FALSE(fb.isVisible());
}

TEST_F(ChooserTest, FileGoneSinceListedShowsTheErrorAndTheChooserStays) {
    // The list was filled when the chooser was built, so its row outlives the file.
    std::remove(tree.Path("diskA/docs/alpha.txt").c_str());
    DoubleClick(*fb.FileListBox1, "alpha.txt");
    ASSERT_EQ(parts.Dialogs.Messages.size(), 1u);
    EXPECT_EQ(parts.Dialogs.Messages[0].Icon, MessageIcon::Critical);
    EXPECT_NE(parts.Dialogs.Messages[0].Text.find(tree.Path("diskA/docs/alpha.txt")),
              std::string::npos);
    // The path becomes the current file even though opening it failed.
    EXPECT_EQ(parts.View.State().CurrentFile, tree.Path("diskA/docs/alpha.txt"));
    EXPECT_TRUE(fb.isVisible());
    EXPECT_EQ(parts.Memo.FocusCount(), 0);
}

TEST_F(ChooserTest, FolderThatCannotBeEnteredLeavesBothListsAsTheyWere) {
    // rmdir removes only an empty folder, so its file goes first.
    std::remove(tree.Path("diskA/docs/sub/inner.txt").c_str());
    ASSERT_EQ(::rmdir(tree.Path("diskA/docs/sub").c_str()), 0);
    // A selection made beforehand shows that the failed entry does not refill the file list.
    Click(*fb.FileListBox1, "Zeta.txt");
    DoubleClick(*fb.DirectoryListBox1, "sub");
    ASSERT_EQ(parts.Dialogs.Messages.size(), 1u);
    EXPECT_NE(parts.Dialogs.Messages[0].Text.find(tree.Path("diskA/docs/sub")), std::string::npos);
    EXPECT_EQ(fb.DirectoryListBox1->Directory(), tree.Path("diskA/docs"));
    EXPECT_EQ(FolderRows(),
              (QStringList{QString::fromStdString(tree.Path("diskA")), "docs", "sub"}));
    EXPECT_EQ(fb.FileListBox1->FileName(), "Zeta.txt");
    EXPECT_EQ(fb.FileListHint(), "Zeta.txt");
}

TEST_F(ChooserTest, PickingADriveGoesToThatDrivesOwnCurrentFolder) {
    Click(*fb.FileListBox1, "Zeta.txt");
    // An arrow key on the closed box picks the next drive at once.
    QTest::keyClick(fb.DriveComboBox1, Qt::Key_Down);
    EXPECT_EQ(fb.DirectoryListBox1->Directory(), tree.Path("diskB"));
    EXPECT_EQ(fb.FileListBox1->Directory(), tree.Path("diskB"));
    EXPECT_EQ(fb.FileListHint(), QString());
    DoubleClick(*fb.DirectoryListBox1, "other");
    EXPECT_EQ(FileNames(), QStringList{"note.txt"});

    QTest::keyClick(fb.DriveComboBox1, Qt::Key_Up);
    EXPECT_EQ(fb.DirectoryListBox1->Directory(), tree.Path("diskA/docs"));
    QTest::keyClick(fb.DriveComboBox1, Qt::Key_Down);
    // Drive B comes back in the folder it was left in, not in the root it started with.
    EXPECT_EQ(fb.DirectoryListBox1->Directory(), tree.Path("diskB/other"));
    EXPECT_EQ(FileNames(), QStringList{"note.txt"});
    EXPECT_TRUE(parts.Dialogs.Messages.empty());

    // A drive whose current folder has gone: the box shows it, the lists stay where they were.
    QTest::keyClick(fb.DriveComboBox1, Qt::Key_Up);
    // The folder is removed while drive A is picked, so that going back to B is a change of drive
    // that has to enter it.
    std::remove(tree.Path("diskB/other/note.txt").c_str());
    ASSERT_EQ(::rmdir(tree.Path("diskB/other").c_str()), 0);
    QTest::keyClick(fb.DriveComboBox1, Qt::Key_Down);
    ASSERT_EQ(parts.Dialogs.Messages.size(), 1u);
    EXPECT_EQ(fb.DriveComboBox1->Drive(), tree.Path("diskB"));
    EXPECT_EQ(fb.DirectoryListBox1->Directory(), tree.Path("diskA/docs"));
    EXPECT_EQ(fb.FileListBox1->Directory(), tree.Path("diskA/docs"));
}

TEST_F(ChooserTest, WindowAsDesigned) {
    EXPECT_EQ(fb.windowTitle(), "FB");
    EXPECT_TRUE(fb.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(fb.isModal());
    EXPECT_EQ(fb.StaticText1->text(), QString::fromUtf8("Выбери папку "));
    EXPECT_EQ(fb.StaticText2->text(), QString::fromUtf8("Выбери файл "));
    EXPECT_TRUE(fb.StaticText1->font().bold());
    EXPECT_EQ(fb.StaticText2->font().pixelSize(), 13);
    // Each rectangle is x, y, width and height within the window.
    const std::vector<std::pair<QWidget*, QRect>> places = {
        {fb.DriveComboBox1, {6, 0, 145, 19}},
        {fb.StaticText1, {8, 24, 102, 20}},
        {fb.DirectoryListBox1, {6, 40, 145, 193}},
        {fb.StaticText2, {8, 248, 100, 20}},
        {fb.FileListBox1, {6, 264, 145, 329}}};
    for (const auto& [widget, bounds] : places) EXPECT_EQ(widget->geometry(), bounds);
    EXPECT_EQ(fb.frameGeometry().topLeft(), QPoint(254, 176));
    EXPECT_EQ(fb.DirectoryListBox1->visualItemRect(fb.DirectoryListBox1->item(0)).height(), 16);
    EXPECT_EQ(fb.FileListBox1->visualItemRect(fb.FileListBox1->item(0)).height(), 13);

    // Tab order: drive box, folder list, file list; the captions take no focus.
    fb.activateWindow();
    // Without an active window QApplication has no focus widget, and the keys below would have no
    // target.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fb));
    fb.DriveComboBox1->setFocus();
    // Three Tabs from the drive box: the last entry checks that the order wraps round to it.
    for (QWidget* next :
         {static_cast<QWidget*>(fb.DirectoryListBox1), static_cast<QWidget*>(fb.FileListBox1),
          static_cast<QWidget*>(fb.DriveComboBox1)}) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
}

TEST_F(ChooserTest, CloseBoxOnlyHides) {
    Click(*fb.FileListBox1, "big.bin");
    // Closing the native window handle takes the path of the title bar's close box, not a direct
    // call to hide.
    fb.windowHandle()->close();
    EXPECT_FALSE(fb.isVisible());
    fb.show();
    EXPECT_EQ(fb.FileListBox1->FileName(), "big.bin");
}

}  // namespace
}  // namespace sorvel
