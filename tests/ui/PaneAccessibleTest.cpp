// The pane as assistive technologies read it: text, offsets, caret, selection, lines and
// words through its QAccessibleTextInterface. (What it announces is read through AT-SPI
// by atspi_test.py: offscreen has no accessibility to turn on.)
#include "PaneAccessible.h"

#include <gtest/gtest.h>

#include <QAccessible>

#include "QtTextPane.h"
#include "text/PaneGlyphs.h"

namespace sorvel {
namespace {

std::unique_ptr<QtTextPane> ShownPane(std::u32string_view text) {
    auto pane = std::make_unique<QtTextPane>();
    pane->resize(300, 200);
    pane->show();
    pane->SetChars(text);
    return pane;
}

QAccessibleTextInterface& TextOf(QtTextPane& pane) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&pane);
    EXPECT_NE(accessible, nullptr);
    EXPECT_NE(accessible->textInterface(), nullptr);
    return *accessible->textInterface();
}

// "ab", CR LF, then a character outside the BMP (two UTF-16 units), a control character
// (shown by its glyph), a TAB and "z".
const std::u32string Chars = U"ab\r\n\U0001F600c\x01\tz";

TEST(PaneAccessible, TextAndOffsetsAreTheCharactersAsShown) {
    const auto pane = ShownPane(Chars);
    QAccessibleTextInterface& text = TextOf(*pane);
    const QString shown = QStringLiteral("ab\r\n") + QString::fromUcs4(U"\U0001F600") + "c" +
                          QString::fromUcs4(std::u32string(1, PaneGlyphOf(1)).c_str()) + "\tz";
    EXPECT_EQ(text.characterCount(), 10);
    EXPECT_EQ(text.text(0, text.characterCount()), shown);
    EXPECT_EQ(text.text(4, 7), shown.mid(4, 3));
    const struct {
        std::int64_t Index;
        int Offset;
    } places[] = {{0, 0}, {2, 2}, {4, 4}, {5, 6}, {8, 9}, {9, 10}};
    for (const auto& p : places) {
        EXPECT_EQ(AccessibleOffset(*pane, p.Index), p.Offset) << p.Index;
        EXPECT_EQ(PaneIndex(*pane, p.Offset), p.Index) << p.Offset;
    }
    EXPECT_EQ(PaneIndex(*pane, 5), 4);  // inside the pair: its character
    int start = -1, end = -1;
    EXPECT_EQ(text.textAtOffset(7, QAccessible::LineBoundary, &start, &end), shown.mid(4));
    EXPECT_EQ(start, 4);
    EXPECT_EQ(end, 10);
    EXPECT_EQ(text.textAtOffset(1, QAccessible::WordBoundary, &start, &end), "ab");
    EXPECT_EQ(text.textAtOffset(6, QAccessible::CharBoundary, &start, &end), "c");
}

// Made once per text, the reader's text follows every change of it.
TEST(PaneAccessible, TextAndOffsetsFollowANewTextAndAnAppendedLine) {
    const auto pane = ShownPane(Chars);
    QAccessibleTextInterface& text = TextOf(*pane);
    ASSERT_EQ(text.characterCount(), 10);
    pane->SetChars(U"\U0001F600\U0001F600x");
    EXPECT_EQ(text.text(0, text.characterCount()), QString::fromUcs4(U"\U0001F600\U0001F600x"));
    EXPECT_EQ(text.characterCount(), 5);
    pane->SetSelStart(2);
    EXPECT_EQ(text.cursorPosition(), 4);
    text.setCursorPosition(3);  // inside the second pair: its character
    EXPECT_EQ(pane->SelStart(), 1);
    pane->AppendLineChars(U"yz");
    EXPECT_EQ(text.text(0, text.characterCount()),
              QString::fromUcs4(U"\U0001F600\U0001F600x\r\nyz\r\n"));
    EXPECT_EQ(AccessibleOffset(*pane, 6), 8);
    EXPECT_EQ(PaneIndex(*pane, 8), 6);
}

TEST(PaneAccessible, CaretAndSelectionBothWays) {
    const auto pane = ShownPane(Chars);
    QAccessibleTextInterface& text = TextOf(*pane);
    pane->SetSelStart(5);
    EXPECT_EQ(text.cursorPosition(), 6);
    EXPECT_EQ(text.selectionCount(), 0);
    pane->SetSelLength(3);
    int start = -1, end = -1;
    text.selection(0, &start, &end);
    EXPECT_EQ(text.selectionCount(), 1);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(end, 9);
    text.setSelection(0, 10, 4);  // a reader selects backwards
    EXPECT_EQ(pane->SelStart(), 4);
    EXPECT_EQ(pane->SelLength(), 5);
    text.setCursorPosition(2);
    EXPECT_EQ(pane->SelStart(), 2);
    EXPECT_EQ(pane->SelLength(), 0);
}

// A reader's mouse review and a magnifier ask by place on screen: a character's rectangle
// (a wide one twice a narrow one's width) and the character under a point round-trip.
TEST(PaneAccessible, CharacterPlacesOnScreenAndBack) {
    std::u32string chars = U"ab\r\n\u4E2Dz";
    for (int line = 0; line < 40; ++line) chars += U"\r\nx";
    const auto pane = ShownPane(chars);
    QAccessibleTextInterface& text = TextOf(*pane);
    const QRect a = text.characterRect(0);
    const QRect b = text.characterRect(1);
    const QRect wide = text.characterRect(4);
    const QRect z = text.characterRect(5);
    ASSERT_FALSE(a.isEmpty());
    EXPECT_EQ(b.left(), a.right() + 1);
    EXPECT_EQ(b.top(), a.top());
    EXPECT_GT(wide.top(), a.bottom());  // the next line
    EXPECT_EQ(wide.left(), a.left());
    EXPECT_NEAR(wide.width(), 2 * a.width(), 1);
    EXPECT_EQ(z.left(), wide.right() + 1);
    for (const int offset : {0, 1, 4, 5})
        EXPECT_EQ(text.offsetAtPoint(text.characterRect(offset).center()), offset) << offset;
    EXPECT_EQ(text.offsetAtPoint(pane->viewport()->mapToGlobal(QPoint(-5, -5))), -1);
    pane->SetFirstVisibleIndex(20);  // the first line scrolled out of sight
    EXPECT_TRUE(text.characterRect(0).isEmpty());
}

}  // namespace
}  // namespace sorvel
