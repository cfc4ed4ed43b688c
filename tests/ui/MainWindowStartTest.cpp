// The main window at start-up: its designed layout, and the command line's file.
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>

#include "MainWindowFixture.h"

namespace sorvel::test {
namespace {

// These tests pin what the window shows before a user does anything: first with no file, then with
// a small, a large and a missing one named on the command line. A small file fills the pane whole
// and hides the page bar, a large one opens as a hex page with the bar shown, and a missing one
// leaves an empty pane and one recorded message. Layout, captions, fonts and tab order are
// compared with fixed tables, so a change of design has to be made there as well.
TEST_F(MainWindowTest, StartsWithoutAFileInItsInitialState) {
    Start();
    EXPECT_EQ(form->windowTitle().toStdString(), InitialCaption);
    EXPECT_TRUE(Pane().IsEmpty());
    EXPECT_TRUE(Pane().WordWrap());
    EXPECT_EQ(Pane().ScrollBars(), PaneScrollBars::None);
    EXPECT_TRUE(form->ScrollBar1()->isVisible());
    EXPECT_TRUE(form->ScrollBar1()->isEnabled());
    EXPECT_EQ(form->ScrollBar1()->value(), 0);
    // With no file to set a range, the bar keeps a maximum of 100 and stays enabled.
    EXPECT_EQ(form->ScrollBar1()->maximum(), 100);
    EXPECT_EQ(form->Label3()->text(), "WIN");
    EXPECT_EQ(form->Label4()->text(), "UCODE  DOS");
    EXPECT_TRUE(form->Edit1()->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), form->Memo1());
    EXPECT_FALSE(Engine().State().TextView);
    EXPECT_FALSE(Engine().State().WholeFileView);
    // Without a file these keys must neither move the bar nor report an error.
    for (const Qt::Key key : {Qt::Key_PageDown, Qt::Key_End, Qt::Key_Down, Qt::Key_Home})
        Press(key);
    EXPECT_EQ(Bar().Position(), 0);
    EXPECT_TRUE(Pane().IsEmpty());
    EXPECT_TRUE(dialogs.Messages.empty());
}

TEST_F(MainWindowTest, ControlsStandWhereTheyWereDesigned) {
    Start();
    // This rectangle includes the window frame, while the bounds in the table are relative to the
    // inside of the window.
    EXPECT_EQ(form->frameGeometry(), QRect(196, 80, 717, 488));
    const struct {
        QWidget* control;
        QRect bounds;
    } cases[] = {
        {form->Memo1(), {8, 40, 672, 413}},  {form->ScrollBar1(), {680, 40, 16, 413}},
        {form->Button1(), {48, 8, 75, 25}},  {form->Button2(), {656, 8, 41, 25}},
        {form->Button5(), {136, 8, 75, 25}}, {form->Label3(), {352, 14, 57, 17}},
        {form->BitBtn1(), {312, 8, 33, 26}}, {form->Label4(), {232, 16, 73, 13}},
        {form->BitBtn2(), {8, 8, 25, 25}},   {form->Button3(), {416, 8, 65, 25}},
        {form->Edit1(), {488, 8, 97, 24}},   {form->BitBtn3(), {616, 8, 25, 25}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control->metaObject()->className());
        EXPECT_EQ(c.control->geometry(), c.bounds);
    }
    // The designed pane height of 413 gives the 23 rows on which the paging tests base their
    // numbers.
    EXPECT_EQ(Engine().State().LinesPerPage, 23);
}

TEST_F(MainWindowTest, CaptionsHintsAndFontsAreTheDesignedOnes) {
    Start();
    const struct {
        QWidget* control;
        QString caption, hint;
        int fontPixels;
        bool bold;
    } cases[] = {
        {form->Button1(), "Открыть", "Открыть для просмотра", 11, true},
        {form->Button2(), "Info", "О программе", 11, true},
        {form->Button5(), "TXT - HEX", "Режимы просмотра", 11, true},
        {form->BitBtn1(), "", "Переключение кодировки", 11, false},
        {form->BitBtn2(), "", "Выход - Esc", 11, false},
        {form->Button3(), "Искать >", "Поиск в файле", 13, true},
        {form->BitBtn3(), "", "Завернуть длинные строки", 11, false},
        {form->Edit1(), "", "Введи текст для поиска", 13, false},
        {form->Label3(), "WIN", "", 13, true},
        {form->Label4(), "UCODE  DOS", "", 11, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hint.toStdString() + c.caption.toStdString());
        // The cast gives null for the labels and the edit field, so their captions in the table
        // only help to name the trace.
        if (auto* button = qobject_cast<QPushButton*>(c.control)) {
            EXPECT_EQ(button->text(), c.caption);
            // A button has either a caption or an icon: an empty caption requires an icon, and any
            // caption rules one out.
            EXPECT_EQ(button->icon().isNull(), !c.caption.isEmpty());
        }
        EXPECT_EQ(c.control->toolTip(), c.hint);
        EXPECT_EQ(c.control->font().pixelSize(), c.fontPixels);
        EXPECT_EQ(c.control->font().bold(), c.bold);
    }
    EXPECT_EQ(form->Label3()->textFormat(), Qt::PlainText);
    EXPECT_EQ(form->Label4()->textFormat(), Qt::PlainText);
    // The mask drops the vertical flags, which share the same value.
    EXPECT_EQ(form->Label4()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    const QFontInfo paneFont(Pane().font());
    EXPECT_TRUE(paneFont.fixedPitch());
    EXPECT_EQ(paneFont.pointSize(), 10);
    // The pane's font must have Cyrillic glyphs of its own, besides being fixed in pitch.
    EXPECT_TRUE(QFontMetrics(Pane().font()).inFont(QChar(0x0416)));  // Ж
    EXPECT_TRUE(Pane().toolTip().isEmpty());
    EXPECT_FALSE(form->windowIcon().isNull());
}

TEST_F(MainWindowTest, TabGoesThroughTheControlsInTheDesignedOrder) {
    Start();
    // The pane has the focus at the start, so the first Tab wraps round to Button1 and the tenth
    // comes back to the pane. This also shows that the pane passes Tab on instead of keeping it.
    const QWidget* expected[] = {
        form->Button1(), form->Button2(), form->ScrollBar1(), form->Button5(), form->BitBtn1(),
        form->BitBtn2(), form->Button3(), form->Edit1(),      form->BitBtn3(), form->Memo1()};
    for (const QWidget* control : expected) {
        Press(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), control);
    }
}

// The first argument is taken as raw bytes: blanks, Cyrillic and invalid UTF-8 included,
// and shown in the caption as it is.
TEST_F(MainWindowTest, OpensTheFirstArgumentWholeWhenSmall) {
    // Qt treats "[*]" in a window title as the place of its modified mark and drops it unless it
    // is doubled, so the last name checks that such names reach the title bar unchanged.
    const std::string names[] = {"small.txt", "with blanks in it.txt",
                                 "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82.txt",
                                 "bad\xff\xfe name.txt", "marked [*] and [*][*].txt"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Six bytes, with the length given because the first is zero.
        const std::string path = folder.Write(name, std::string("\0\tA\r\nB", 6));
        const std::string second = folder.Write("second.txt", "second argument");
        Start({path, second});
        // The second argument is not opened; it only counts in the title's "(1/2)", which a start
        // with a single file does not have.
        EXPECT_EQ(Engine().State().CurrentFile, path);
        EXPECT_TRUE(Engine().State().WholeFileView);
        // The zero byte and the tab each show as character 10 hex, while the line break is kept.
        // The literal is split because "\x10A" would be read as one longer escape.
        EXPECT_EQ(Pane().Text(),
                  "\x10\x10"
                  "A\r\nB");
        EXPECT_EQ(Pane().ScrollBars(), PaneScrollBars::Both);
        EXPECT_TRUE(form->ScrollBar1()->isHidden());
        // windowTitle() would return the text as it was set, before Qt resolves the "[*]" marks;
        // the window handle holds the result.
        EXPECT_EQ(
            form->windowHandle()->title().toStdString(),  // as the title bar shows it
            QString::fromUtf8(" Просмотр файла - " + path + " - Размер : 6 (1/2)").toStdString());
        EXPECT_TRUE(dialogs.Messages.empty());
    }
}

TEST_F(MainWindowTest, OpensALargeFileAtItsFirstHexPage) {
    const std::string path = LargeFile();
    Start({path});
    EXPECT_FALSE(Engine().State().WholeFileView);
    EXPECT_EQ(Pane().LineCount(), 23);
    EXPECT_EQ(FirstAddress(), "00000000");
    // The last of 23 rows is row 22, and 22 * 16 = 352 is 160 hex.
    EXPECT_EQ(Pane().LineText(22).substr(0, 8), "00000160");
    // A row is drawn in the pane's own font, unchanged by the window's: 76 cells, one line.
    EXPECT_EQ(Pane().font(), QtTextPane().font());
    EXPECT_EQ(Pane().RowText(0), QString::fromStdString(Pane().LineText(0)));
    EXPECT_EQ(Pane().RowText(0).size(), 76);
    EXPECT_EQ(Pane().RowText(1).left(8), "00000010");
    EXPECT_EQ(Pane().ScrollBars(), PaneScrollBars::None);
    EXPECT_TRUE(form->ScrollBar1()->isVisible());
    EXPECT_EQ(form->ScrollBar1()->maximum(), LargeMax);
    // A fresh view stands at 0, and the first step down to 1 still has offset 0 on top.
    EXPECT_EQ(form->ScrollBar1()->value(), 0);
    EXPECT_TRUE(form->windowTitle().endsWith(" - Размер : 1048576"));
    EXPECT_TRUE(dialogs.Messages.empty());
}

TEST_F(MainWindowTest, AMissingFileIsShownOnceAndStartUpGoesOn) {
    const std::string path = folder.PathOf("missing.txt");
    Start({path});
    // The checks below index the first message, so the test has to stop here if there is none.
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    EXPECT_EQ(dialogs.Messages[0].Icon, MessageIcon::Critical);
    EXPECT_NE(dialogs.Messages[0].Text.find(path), std::string::npos);
    EXPECT_TRUE(form->isVisible());
    // The title still names the path, with a size of 0.
    EXPECT_EQ(form->windowTitle(),
              QString::fromUtf8(" Просмотр файла - " + path + " - Размер : 0"));
    EXPECT_TRUE(Pane().IsEmpty());
    EXPECT_TRUE(form->ScrollBar1()->isHidden());
}

}  // namespace
}  // namespace sorvel::test
