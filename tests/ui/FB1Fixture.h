#pragma once
// A viewer on the in-memory parts and a folder tree of real files, for the chooser's tests.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QListWidget>
#include <QTest>
#include <functional>

#include "../engine/TempFolder.h"
#include "DirListing.h"
#include "ErrorGuard.h"
#include "SecondaryWindows.h"
#include "Unit1.h"
#include "text/MemoryTextPane.h"
#include "view/Viewer.h"

namespace sorvel::test {

// The viewer on the engine's in-memory pane, surface and recording dialogs; the program's
// error guard shows errors in the recording dialogs.
struct ViewerParts {
    MemoryTextPane Memo;
    PageBar Bar;
    MemorySurface Surface;
    RecordingDialogs Dialogs;
    Viewer View{Memo, Bar, Surface, Dialogs};
    CommandGuard Guard = [this](const std::function<void()>& run) {
        return RunGuarded(Dialogs, run);
    };
};

// diskA/docs holds files of every kind the file list must sort out; diskA/empty
// has none; diskB/other holds one file. diskA and diskB are the chooser's two drives.
class ChooserTree {
public:
    ChooserTree() {
        for (const char* folder :
             {"diskA", "diskA/docs", "diskA/docs/sub", "diskA/empty", "diskB", "diskB/other"}) {
            ::mkdir(Tmp.PathOf(folder).c_str(), 0755);
        }
        Tmp.Write("diskA/top.txt", "top");
        Tmp.Write("diskA/docs/alpha.txt", "alpha text");
        Tmp.Write("diskA/docs/Zeta.txt", "zeta");
        Tmp.Write("diskA/docs/.hidden", "hidden");
        Tmp.Write("diskA/docs/bad\xFFname.txt", "raw bytes name");
        Tmp.Write("diskA/docs/<i>looks  like &amp; markup.txt", "markup name");
        Tmp.WriteSparse("diskA/docs/big.bin", 200000, {});
        Tmp.Write("diskA/docs/sub/inner.txt", "inner");
        Tmp.Write("diskB/other/note.txt", "note");
        EXPECT_EQ(::symlink("alpha.txt", Tmp.PathOf("diskA/docs/link.txt").c_str()), 0);
        EXPECT_EQ(::symlink("gone.txt", Tmp.PathOf("diskA/docs/dangling.txt").c_str()), 0);
        ::mkfifo(Tmp.PathOf("diskA/docs/pipe").c_str(), 0644);
    }
    std::string Path(const char* name) const { return Tmp.PathOf(name); }

    TempFolder Tmp;
};

inline QStringList Texts(const QListWidget& list) {
    QStringList texts;
    for (int row = 0; row < list.count(); ++row) texts << list.item(row)->text().trimmed();
    return texts;
}

inline QListWidgetItem* ItemNamed(const QListWidget& list, const QString& text) {
    for (int row = 0; row < list.count(); ++row) {
        if (list.item(row)->text().trimmed() == text) return list.item(row);
    }
    ADD_FAILURE() << "no row " << text.toStdString();
    return nullptr;
}

inline QPoint CenterOf(const QListWidget& list, const QString& text) {
    QListWidgetItem* item = ItemNamed(list, text);
    return item != nullptr ? list.visualItemRect(item).center() : QPoint(1, 1);
}

inline void Click(QListWidget& list, const QString& text) {
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CenterOf(list, text));
}

inline void DoubleClick(QListWidget& list, const QString& text) {
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, CenterOf(list, text));
}

// The program's three windows as the main program creates them, over the folder tree, with
// the messages recorded. The chooser's drives are the tree's two.
struct ProgramWindows {
    explicit ProgramWindows(const ChooserTree& tree)
        : Windows(Form1, {{{tree.Path("diskA"), "A", tree.Path("diskA")},
                           {tree.Path("diskB"), "B", tree.Path("diskB")}},
                          tree.Path("diskA/docs")}) {
        Form1.show();
    }

    RecordingDialogs Dialogs;
    TForm1 Form1{Dialogs};
    SecondaryWindows Windows;
};

}  // namespace sorvel::test
