// A file dropped on the main window opens as if chosen.

#include "FileDrop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>

#include "FB1Fixture.h"
#include "QtTextPane.h"

namespace sorvel {
namespace {

// Sends a drag into `target` and drops it there; returns whether the drag was accepted.
bool DragAndDrop(QWidget* target, const QMimeData& data) {
    const QPointF at(10, 10);
    // Both events hold a pointer to the data and do not own it, so the caller keeps it alive until
    // this returns.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    // As in a real drag, a target that refuses the enter event never gets the drop.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// Sets the raw bytes instead of going through setUrls, so that a test decides on comment lines,
// line ends and escapes such as %FF and %00 itself. The caller owns the result.
QMimeData* UriList(const QByteArray& list) {
    auto* data = new QMimeData;
    data->setData("text/uri-list", list);
    return data;
}

class DropTest : public ::testing::Test {
protected:
    // The drop handler is built on the window, while most tests drop on the pane's viewport: the
    // window's handler has to get the file although a child stands in between.
    DropTest() : pane(&window), drop(window, parts.View, parts.Guard) {
        pane.setReadOnly(true);
        window.show();
    }

    test::ChooserTree tree;
    test::ViewerParts parts;
    // Declared before the pane and the drop handler, which refer to it, and so destroyed after
    // them. The pane leaves its parent first, and the window does not try to delete a member.
    QWidget window;
    QPlainTextEdit pane;  // a child with drop handling of its own
    FileDrop drop;
};

TEST_F(DropTest, DroppedFileOpensByItsRawPath) {
    struct Case {
        QByteArray List;
        std::string Path, Text;
    };
    const QByteArray docs =
        QUrl::fromLocalFile(QString::fromStdString(tree.Path("diskA/docs"))).toEncoded();
    // The second list shows three rules at once: the comment line is skipped, %FF becomes the raw
    // byte FF, and of the two files named only the first is opened.
    const std::vector<Case> cases = {
        {docs + "/alpha.txt\r\n", tree.Path("diskA/docs/alpha.txt"), "alpha text"},
        {"# comment\r\n" + docs + "/bad%FFname.txt\r\n" + docs + "/Zeta.txt\r\n",
         tree.Path("diskA/docs/bad\xFFname.txt"), "raw bytes name"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QMimeData> data(UriList(c.List));
        EXPECT_TRUE(DragAndDrop(pane.viewport(), *data));
        // Compared as bytes, since a name holding FF is not valid UTF-8 and would not survive a
        // trip through QString.
        EXPECT_EQ(parts.View.State().CurrentFile, c.Path);
        EXPECT_EQ(parts.Memo.Text(), c.Text);
    }
    // One focus for each of the two drops.
    EXPECT_EQ(parts.Memo.FocusCount(), 2);
    EXPECT_TRUE(parts.Dialogs.Messages.empty());
}

TEST_F(DropTest, DroppedFileThatCannotBeOpenedShowsTheError) {
    const std::string gone = tree.Path("diskA/docs/gone.txt");
    std::unique_ptr<QMimeData> data(
        UriList(QUrl::fromLocalFile(QString::fromStdString(gone)).toEncoded()));
    // The drag is accepted because it names a local file; that the file is missing comes out only
    // when it is opened.
    EXPECT_TRUE(DragAndDrop(&window, *data));
    // A failed open still makes the path the current file, unlike the refused path in the next
    // test, which leaves the old one in place.
    EXPECT_EQ(parts.View.State().CurrentFile, gone);
    ASSERT_EQ(parts.Dialogs.Messages.size(), 1u);
    EXPECT_NE(parts.Dialogs.Messages[0].Text.find(gone), std::string::npos);
}

TEST_F(DropTest, DroppedPathHoldingANulIsRefusedNamingIt) {
    const std::string alpha = tree.Path("diskA/docs/alpha.txt");
    // Opened first so that a refusal can be seen to leave both the file and its text alone.
    parts.View.OpenFile(alpha);
    const QByteArray docs =
        QUrl::fromLocalFile(QString::fromStdString(tree.Path("diskA/docs"))).toEncoded();
    // %00 decodes to a NUL, at which a C string ends. Zeta.txt does exist in the tree, so a path
    // cut there would open the wrong file without any error.
    std::unique_ptr<QMimeData> data(UriList(docs + "/Zeta.txt%00.evil\r\n"));
    EXPECT_TRUE(DragAndDrop(pane.viewport(), *data));
    EXPECT_EQ(parts.View.State().CurrentFile, alpha);
    EXPECT_EQ(parts.Memo.Text(), "alpha text");
    ASSERT_EQ(parts.Dialogs.Messages.size(), 1u);
    // The message shows the NUL as a backslash and a zero, so the whole name stays readable.
    EXPECT_NE(parts.Dialogs.Messages[0].Text.find(tree.Path("diskA/docs/Zeta.txt\\0.evil")),
              std::string::npos)
        << parts.Dialogs.Messages[0].Text;
}

TEST_F(DropTest, DropsWithoutALocalFileAreLeftToTheWidgets) {
    QMimeData text;
    text.setText("just words");
    QMimeData web;
    web.setUrls({QUrl("https://example.org/a.txt")});
    for (const QMimeData* data : {&text, &web}) {
        // The result is ignored on purpose: the widget may take the drag or not, as long as no
        // file opens.
        DragAndDrop(pane.viewport(), *data);
        EXPECT_EQ(parts.View.State().CurrentFile, "");
    }
    QWidget elsewhere;  // another window of the program: not ours to open from
    // Lets the drag reach this widget, which does nothing with it; the refusal below therefore
    // shows that the drop handler did not step in for a foreign window.
    elsewhere.setAcceptDrops(true);
    std::unique_ptr<QMimeData> file(
        UriList(QUrl::fromLocalFile(QString::fromStdString(tree.Path("diskB/other/note.txt")))
                    .toEncoded()));
    EXPECT_FALSE(DragAndDrop(&elsewhere, *file));
    EXPECT_EQ(parts.View.State().CurrentFile, "");
}

TEST(FileDropOnMainWindow, OpensTheFileAsIfChosen) {
    test::ChooserTree tree;
    test::ProgramWindows program(tree);
    const std::string path = tree.Path("diskB/other/note.txt");
    std::unique_ptr<QMimeData> data(
        UriList(QUrl::fromLocalFile(QString::fromStdString(path)).toEncoded()));
    EXPECT_TRUE(DragAndDrop(program.Form1.Memo1()->viewport(), *data));
    EXPECT_EQ(program.Form1.Engine().State().CurrentFile, path);
    EXPECT_EQ(program.Form1.Memo1()->Text(), "note");
    EXPECT_TRUE(program.Form1.windowTitle().contains(QString::fromStdString(path)));
}

}  // namespace
}  // namespace sorvel
