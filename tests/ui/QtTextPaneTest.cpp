// The Qt pane: the shared pane contract, plus what only a widget can get wrong: what it
// shows for each byte, and that it keeps to itself neither keys nor the wheel's scrolling.
#include <QFontMetrics>
#include <QMenu>
#include <QTest>
#include <set>

#include "QtTextPane.h"
#include "TextPaneContract.h"
#include "UiTestSupport.h"

namespace sorvel {
namespace {

std::unique_ptr<QtTextPane> ShownPane() {
    auto pane = std::make_unique<QtTextPane>();
    pane->resize(672, 413);
    pane->show();
    return pane;
}

struct QtPaneFactory {
    static std::unique_ptr<QtTextPane> Make() { return ShownPane(); }
    static std::int64_t TopLine(const QtTextPane& pane) { return pane.TopLine(); }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Qt, TextPaneContract, QtPaneFactory);

std::string EveryByteButNul() {
    std::string bytes;
    for (int byte = 1; byte < 256; ++byte) bytes += static_cast<char>(byte);
    return bytes;
}

TEST(QtTextPane, EveryByteHasItsOwnVisibleGlyphInThePaneFont) {
    const auto pane = ShownPane();
    const QFontMetrics metrics(pane->font());
    std::set<char16_t> seen;
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        const QChar glyph = PaneGlyph(static_cast<std::uint8_t>(byte));
        EXPECT_TRUE(glyph.isPrint());
        EXPECT_TRUE(byte == ' ' || !glyph.isSpace());
        EXPECT_TRUE(metrics.inFont(glyph));
        // Fixed pitch holds for the stand-ins too, so hex rows stay aligned.
        EXPECT_EQ(metrics.horizontalAdvance(glyph), metrics.horizontalAdvance(QChar('0')));
        seen.insert(glyph.unicode());
    }
    EXPECT_EQ(seen.size(), 256u);
    EXPECT_EQ(PaneGlyph(0xC0), QChar(0x0410));  // А
    EXPECT_EQ(PaneGlyph(0xB9), QChar(0x2116));  // №
}

// What the pane shows is what the engine reads back: one glyph per byte, rows broken by
// CR LF and by a lone LF, a lone CR shown as its stand-in.
TEST(QtTextPane, ShowsARowPerLineAndPerLoneLfWithTheGlyphsOfItsBytes) {
    const auto pane = ShownPane();
    pane->SetWordWrap(false);
    const QString cr = PaneGlyph('\r');
    const struct {
        std::string text;
        std::vector<QString> rows;
    } cases[] = {
        {"", {""}},
        {"a\rb\nc", {"a" + cr + "b", "c"}},
        {"one\r\n\r\ntwo\r\r\n\n", {"one", "", "two" + cr, "", ""}},
        {"ab\r\n", {"ab", ""}},
        {"\n\n", {"", "", ""}},
        {"\xcf\xf0\xe8\xe2\xe5\xf2\r\n\x10\x98",
         {QString::fromUtf8("Привет"), QString(PaneGlyph(0x10)) + PaneGlyph(0x98)}},
        {EveryByteButNul(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        pane->SetText(c.text);
        std::vector<QString> rows;
        for (std::int64_t row = 0; row < pane->RowCount(); ++row)
            rows.push_back(pane->RowText(row));
        if (!c.rows.empty()) {
            EXPECT_EQ(rows, c.rows);
        }
        // Whatever the bytes, the rows are their glyphs with the line breaks taken out.
        QString joined;
        for (const QString& row : rows) joined += row + '\n';
        joined.chop(1);
        EXPECT_EQ(joined, PaneDisplayText(c.text));
    }
}

TEST(QtTextPane, AppendedRowsShowAsRowsOfTheirOwn) {
    const auto pane = ShownPane();
    pane->SetText("tail\r");
    pane->AppendLine("00000000: 41|42 | AB");
    pane->AppendLine("\n");
    ASSERT_EQ(pane->RowCount(), 5);  // and the empty row after the closing CR LF
    EXPECT_EQ(pane->RowText(0), PaneDisplayText("tail\r"));
    EXPECT_EQ(pane->RowText(1), "00000000: 41|42 | AB");
    EXPECT_EQ(pane->RowText(2), "");  // the lone LF breaks its row
    EXPECT_EQ(pane->RowText(3), "");
}

TEST(QtTextPane, IsReadOnlyButItsCaretMovesByTheKeys) {
    const auto pane = ShownPane();
    pane->SetText("first\r\nsecond\r\nthird");
    QTest::keyClicks(pane.get(), "typed");
    QTest::keyClick(pane.get(), Qt::Key_Delete);
    EXPECT_EQ(pane->Text(), "first\r\nsecond\r\nthird");
    QTest::keyClick(pane.get(), Qt::Key_Down);
    QTest::keyClick(pane.get(), Qt::Key_End);
    EXPECT_EQ(pane->Caret(), (CaretPos{1, 6}));
    EXPECT_EQ(pane->SelStart(), 13);
}

TEST(QtTextPane, KeyHookRunsBeforeThePanesOwnHandling) {
    const auto pane = ShownPane();
    pane->SetText("first\r\nsecond");
    std::vector<CaretPos> caretSeenByHook;
    pane->OnKeyDown = [&](QKeyEvent*) { caretSeenByHook.push_back(pane->Caret()); };
    QTest::keyClick(pane.get(), Qt::Key_Down);
    ASSERT_EQ(caretSeenByHook.size(), 1u);
    EXPECT_EQ(caretSeenByHook[0], (CaretPos{0, 0}));
    EXPECT_EQ(pane->Caret().Line, 1);
}

TEST(QtTextPane, DoesNotScrollByTheWheelOnItsOwn) {
    const auto pane = ShownPane();
    std::string text;
    for (int i = 0; i < 200; ++i) text += "line\r\n";
    pane->SetText(text);
    pane->SetScrollBars(PaneScrollBars::Both);
    test::SendWheel(pane->viewport(), test::NotchDown());
    test::SendWheel(pane->viewport(), {0, -360});
    EXPECT_EQ(pane->TopLine(), 0);
}

TEST(QtTextPane, ContextMenuHasTheWindowsEntriesAfterThePanesOwn) {
    const auto pane = ShownPane();
    pane->SetText("some text");
    const int ownEntries = static_cast<int>(pane->CreateContextMenu()->actions().size());
    ASSERT_GT(ownEntries, 0);
    pane->ExtendContextMenu = [](QMenu& menu) { menu.addAction(QStringLiteral("extra")); };
    const auto menu = pane->CreateContextMenu();
    ASSERT_EQ(menu->actions().size(), ownEntries + 1);
    EXPECT_EQ(menu->actions().back()->text(), "extra");
}

}  // namespace
}  // namespace sorvel
