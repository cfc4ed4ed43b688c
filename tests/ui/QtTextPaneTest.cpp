// The Qt pane: the shared pane contract, plus what only a widget can get wrong: what it
// shows for each byte, and that it keeps to itself neither keys nor the wheel's scrolling.
#include <QAction>
#include <QClipboard>
#include <QFontMetrics>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <cmath>
#include <functional>
#include <new>
#include <set>

#include "LaterText.h"
#include "QtTextPane.h"
#include "TextPaneContract.h"
#include "UiTestSupport.h"
#include "text/TextSearch.h"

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

// Appended rows are a dump's (hex pages): a lone LF in them keeps its glyph and its column.
TEST(QtTextPane, AppendedRowsShowAsRowsOfTheirOwn) {
    const auto pane = ShownPane();
    pane->SetText("tail\r");
    pane->AppendLine("00000000: 41|42 | AB");
    pane->AppendLine("\n");
    ASSERT_EQ(pane->RowCount(), 4);  // with the empty row after the closing CR LF
    EXPECT_EQ(pane->RowText(0), PaneDisplayText("tail\r"));
    EXPECT_EQ(pane->RowText(1), "00000000: 41|42 | AB");
    EXPECT_EQ(pane->RowText(2), QString(PaneGlyph('\n')));
    pane->SetText("a\nb");
    EXPECT_EQ(pane->RowCount(), 2);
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

TEST(QtTextPane, ScrollsByKeysButNotByTheWheelOnItsOwnWhichStillPansSideways) {
    const auto pane = ShownPane();
    std::string text(300, 'x');
    for (int i = 0; i < 200; ++i) text += "\r\nline";
    pane->SetText(text);
    pane->SetScrollBars(PaneScrollBars::Both);
    pane->SetWordWrap(false);
    test::SendWheel(pane->viewport(), test::NotchDown());
    test::SendWheel(pane->viewport(), {0, -360});
    EXPECT_EQ(pane->TopLine(), 0);
    test::SendWheel(pane->viewport(), {-120, 0});
    EXPECT_GT(pane->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(pane->TopLine(), 0);
    // Keys that scroll the view and leave the caret: Space a page, Ctrl+Down a row.
    QTest::keyClick(pane.get(), Qt::Key_Space);
    QTest::keyClick(pane.get(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(pane->TopLine(), pane->verticalScrollBar()->pageStep() + 1);
    EXPECT_EQ(pane->SelStart(), 0);
}

// With the focus in the pane, its own keys are its own even where the window has a
// shortcut on them; the window's other shortcuts still work.
TEST(QtTextPane, ItsKeysWinOverTheWindowsShortcuts) {
    QWidget window;
    auto* pane = new QtTextPane(&window);
    pane->SetText("some text");
    int windowSelects = 0, windowOthers = 0;
    for (const QKeySequence& keys :
         {QKeySequence(QKeySequence::SelectAll), QKeySequence(Qt::CTRL | Qt::Key_G)}) {
        auto* action = new QAction(&window);
        action->setShortcut(keys);
        int& count = keys == QKeySequence(QKeySequence::SelectAll) ? windowSelects : windowOthers;
        QObject::connect(action, &QAction::triggered, [&count] { ++count; });
        window.addAction(action);
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    pane->setFocus();
    QTest::keyClick(window.windowHandle(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window.windowHandle(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(pane->SelLength(), 9);
    EXPECT_EQ(windowSelects, 0);
    EXPECT_EQ(windowOthers, 1);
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

// "alpha beta" / "gamma" LF "delta" / "z": indexes 0-9, CR LF, 12-16, LF 17, 18-22, CR LF, 25.
constexpr std::string_view KeyText = "alpha beta\r\ngamma\ndelta\r\nz";

TEST(QtTextPane, KeysMoveAndExtendTheSelectionByCharactersRowsAndTheWholeText) {
    using Keys = std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>;
    constexpr auto None = Qt::NoModifier;
    constexpr auto Shift = Qt::ShiftModifier;
    constexpr auto Ctrl = Qt::ControlModifier;
    const struct {
        std::int64_t start;
        Keys keys;
        std::int64_t selStart, selLength;
    } cases[] = {
        {0, {{Qt::Key_End, None}}, 10, 0},
        {10, {{Qt::Key_Right, None}}, 12, 0},  // over CR LF in one step
        {12, {{Qt::Key_Left, None}}, 10, 0},
        {16, {{Qt::Key_Right, None}}, 17, 0},  // the lone LF is a character
        {2, {{Qt::Key_Down, None}}, 14, 0},
        {14, {{Qt::Key_Down, None}}, 20, 0},  // into the row after the lone LF
        {20, {{Qt::Key_Down, None}}, 26, 0},  // a shorter row: its end
        {8,
         {{Qt::Key_Down, None}, {Qt::Key_Down, None}, {Qt::Key_Up, None}, {Qt::Key_Up, None}},
         8,
         0},
        {0, {{Qt::Key_Up, None}}, 0, 0},
        {0, {{Qt::Key_PageDown, None}}, 25, 0},
        {25, {{Qt::Key_PageUp, None}}, 0, 0},
        {25, {{Qt::Key_Home, Ctrl}}, 0, 0},
        {3, {{Qt::Key_End, Ctrl}}, 26, 0},
        {0, {{Qt::Key_End, Shift}}, 0, 10},
        {3, {{Qt::Key_Down, Shift}}, 3, 12},
        {5, {{Qt::Key_End, Ctrl | Shift}}, 5, 21},
        {5, {{Qt::Key_Home, Ctrl | Shift}}, 0, 5},
        {14, {{Qt::Key_Left, Shift}, {Qt::Key_Left, Shift}}, 12, 2},
        {0, {{Qt::Key_Right, Shift}, {Qt::Key_Right, Shift}, {Qt::Key_Right, None}}, 2, 0},
        {4, {{Qt::Key_A, Ctrl}}, 0, 26},
        {2, {{Qt::Key_Right, Ctrl}, {Qt::Key_Right, Ctrl}}, 12, 0},  // "beta", "gamma"
        {16, {{Qt::Key_Right, Ctrl}}, 18, 0},                        // over the lone LF
        {20, {{Qt::Key_Left, Ctrl | Shift}, {Qt::Key_Left, Ctrl | Shift}}, 12, 8},
    };
    const auto pane = ShownPane();
    pane->SetWordWrap(false);
    pane->SetText(KeyText);
    for (const auto& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.start) + ", " + std::to_string(c.keys.size()) +
                     " keys, first " + std::to_string(c.keys[0].first));
        pane->SetSelStart(c.start);
        for (const auto& [key, modifiers] : c.keys) QTest::keyClick(pane.get(), key, modifiers);
        EXPECT_EQ(pane->SelStart(), c.selStart);
        EXPECT_EQ(pane->SelLength(), c.selLength);
    }
}

// The middle of the character cell at `row`, `column` of a pane scrolled to its start.
QPoint CellPoint(const QtTextPane& pane, int row, int column) {
    const QFontMetricsF metrics(pane.font());
    const double rowHeight = std::ceil(metrics.lineSpacing());
    const int margin = 4;
    return QPoint(margin + static_cast<int>((column + 0.2) * metrics.horizontalAdvance('0')),
                  margin + static_cast<int>((row + 0.5) * rowHeight));
}

TEST(QtTextPane, TheMouseSelectsByClickShiftClickDragAndDoubleAndTripleClick) {
    const auto pane = ShownPane();
    pane->SetWordWrap(false);
    pane->SetText(KeyText);
    QWidget* view = pane->viewport();
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, CellPoint(*pane, 1, 3));
    EXPECT_EQ(pane->SelStart(), 15);
    EXPECT_EQ(pane->SelLength(), 0);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, CellPoint(*pane, 0, 1));
    QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, CellPoint(*pane, 1, 2));
    EXPECT_EQ(pane->SelStart(), 1);
    EXPECT_EQ(pane->SelLength(), 13);

    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, CellPoint(*pane, 2, 3));
    const QPoint to = CellPoint(*pane, 0, 1);
    QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(pane->SelStart(), 1);
    EXPECT_EQ(pane->SelLength(), 20);  // dragged backwards from "del|ta"

    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, CellPoint(*pane, 0, 7));
    EXPECT_EQ(pane->SelStart(), 6);
    EXPECT_EQ(pane->SelLength(), 4);  // "beta"
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, CellPoint(*pane, 1, 2));
    EXPECT_EQ(pane->SelStart(), 12);
    EXPECT_EQ(pane->SelLength(), 5);  // "gamma", not past the lone LF
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, CellPoint(*pane, 1, 2));
    EXPECT_EQ(pane->SelStart(), 12);
    EXPECT_EQ(pane->SelLength(), 5);  // a third click: the line as shown
    pane->SetWordWrap(true);
    pane->SetText(std::string(100, 'x') + " " + std::string(100, 'y') + "\r\nz");
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, CellPoint(*pane, 1, 2));
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, CellPoint(*pane, 1, 2));
    EXPECT_EQ(pane->SelStart(), 0);
    EXPECT_EQ(pane->SelLength(), 201);  // every row of a wrapped line

    // Held below the view, a drag goes on selecting as the view scrolls down.
    std::string many;
    for (int i = 0; i < 100; ++i) many += "row\r\n";
    pane->SetText(many);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, CellPoint(*pane, 0, 1));
    const QPoint below(10, view->height() + 20);
    QMouseEvent drag(QEvent::MouseMove, below, view->mapToGlobal(below), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &drag);
    for (int wait = 0; wait < 100 && pane->TopLine() < 3; ++wait) QTest::qWait(20);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, below);
    EXPECT_GE(pane->TopLine(), 3);
    EXPECT_EQ(pane->SelStart(), 1);
    EXPECT_GT(pane->Caret().Line, pane->TopLine());
}

// Copying gives the glyphs as shown (a TAB as a TAB), as UTF-8 text, with "\n" for every
// break on screen.
TEST(QtTextPane, CopiesWhatItShowsByKeyAndByItsRussianContextMenu) {
    const auto pane = ShownPane();
    pane->SetText("\xcf\xf0\xe8\r\n\x01\rb\nc");
    const QString shown = QString::fromUtf8("При\n") + PaneGlyph(1) + PaneGlyph('\r') + "b\nc";
    QGuiApplication::clipboard()->clear();

    auto menu = pane->CreateContextMenu();
    const QList<QAction*> entries = menu->actions();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0]->text(), QString::fromUtf8("Копировать"));
    EXPECT_FALSE(entries[0]->isEnabled());  // nothing selected yet
    EXPECT_TRUE(entries[1]->isSeparator());
    EXPECT_EQ(entries[2]->text(), QString::fromUtf8("Выделить всё"));
    entries[2]->trigger();
    EXPECT_EQ(pane->SelLength(), 10);
    menu = pane->CreateContextMenu();
    ASSERT_TRUE(menu->actions()[0]->isEnabled());
    menu->actions()[0]->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), shown);

    QGuiApplication::clipboard()->clear();
    pane->SetSelStart(3);
    pane->SetSelLength(3);
    QTest::keyClick(pane.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("\n") + PaneGlyph(1));

    // A TAB (as UCODE and UTF-8 decode one) runs to its tab stop and pastes as a TAB; the
    // filler byte keeps its glyph, as it stands for a NUL as much as for a TAB.
    pane->SetText("a\tb\x10");
    EXPECT_EQ(pane->RowText(0), QString("a\tb") + PaneGlyph(0x10));
    pane->SelectAll();
    pane->Copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("a\tb") + PaneGlyph(0x10));
}

// A base and its marks, a wide character and one beyond the Basic Multilingual Plane (a
// surrogate pair in Qt's text) are each one step of the caret and one click, whole in every
// selection; a copy gives the characters themselves, controls as the stand-ins shown.
TEST(QtTextPane, CaretAndSelectionNeverSplitAClusterAndCopyGivesTheCharacters) {
    const auto pane = ShownPane();
    pane->SetWordWrap(false);
    pane->SetChars(U"e\u0301\u4E2D\U0001F600x");  // columns: é 0, 中 1-2, 😀 3-4, x 5
    std::vector<std::int64_t> stops{0};
    for (int step = 0; step < 4; ++step) {
        QTest::keyClick(pane.get(), Qt::Key_Right);
        stops.push_back(pane->SelStart());
    }
    EXPECT_EQ(stops, (std::vector<std::int64_t>{0, 2, 3, 4, 5}));
    QTest::keyClick(pane.get(), Qt::Key_Left);
    QTest::keyClick(pane.get(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(pane->SelStart(), 3);
    EXPECT_EQ(pane->SelLength(), 1);
    EXPECT_EQ(pane->SelectedText(), QString::fromUtf8("😀"));
    pane->SetSelStart(1);  // inside the cluster: back to its base
    EXPECT_EQ(pane->SelStart(), 0);

    QWidget* view = pane->viewport();
    const struct {
        int Column;
        std::int64_t Index;
    } clicks[] = {{0, 0}, {1, 2}, {2, 3}, {3, 3}, {4, 4}, {5, 4}, {9, 5}};
    for (const auto& click : clicks) {
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, CellPoint(*pane, 0, click.Column));
        EXPECT_EQ(pane->SelStart(), click.Index) << "column " << click.Column;
    }
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, CellPoint(*pane, 0, 0));
    EXPECT_EQ(pane->SelectedText(), QString::fromUtf8("e\u0301中"));  // a word of letters

    const std::u32string text = U"Жα😀\tשלום e\u0301 \u202Eend\r\nx";
    pane->SetChars(text);
    pane->SelectAll();
    QGuiApplication::clipboard()->clear();
    pane->Copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QString::fromUtf8("Жα😀\tשלום e\u0301 \u21C6end\nx"));
}

// A selection made by the mouse or by selecting all goes to the selection clipboard (X11's
// PRIMARY) as it would be copied. The offscreen platform has none: the run on an X server
// (UiOnXServer) is where this is checked.
TEST(QtTextPaneOnX11, MouseAndSelectAllOfferTheirSelectionAsPrimary) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection()) {
        ASSERT_NE(QGuiApplication::platformName(), "xcb");  // X11 always has one
        GTEST_SKIP() << "no selection clipboard on "
                     << QGuiApplication::platformName().toStdString();
    }
    const auto pane = ShownPane();
    pane->SetWordWrap(false);
    QtTextPane* const p = pane.get();
    const struct {
        const char* how;
        std::function<void()> select;
        QString primary;
    } cases[] = {
        {"Ctrl+A", [p] { QTest::keyClick(p, Qt::Key_A, Qt::ControlModifier); }, "ab\tc\nd"},
        {"the menu's select all", [p] { p->CreateContextMenu()->actions().back()->trigger(); },
         "ab\tc\nd"},
        {"a drag",
         [p] {
             QTest::mousePress(p->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(*p, 0, 1));
             const QPoint to = CellPoint(*p, 1, 1);
             QMouseEvent move(QEvent::MouseMove, to, p->viewport()->mapToGlobal(to), Qt::NoButton,
                              Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(p->viewport(), &move);
             QTest::mouseRelease(p->viewport(), Qt::LeftButton, Qt::NoModifier, to);
         },
         "b\tc\nd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        pane->SetText("ab\tc\r\nd");
        clipboard->clear(QClipboard::Selection);
        c.select();
        EXPECT_EQ(clipboard->text(QClipboard::Selection), c.primary);
    }
}

// What the selection clipboard offers of a selection too long to read at once: its text made
// only when asked for, each time (the file it comes from may have changed), as plain text.
TEST(LaterText, MakesItsTextOnlyWhenAskedFor) {
    int reads = 0;
    std::string text = "строка\tодна\n";
    const LaterText later([&] {
        ++reads;
        return text;
    });
    EXPECT_TRUE(later.hasText());
    EXPECT_EQ(later.formats(), QStringList{"text/plain"});
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(later.text(), QString::fromUtf8("строка\tодна\n"));
    EXPECT_EQ(later.data("text/plain"), QByteArray::fromStdString(text));
    EXPECT_EQ(reads, 2);
    EXPECT_TRUE(later.data("text/html").isEmpty());
    text.clear();  // none to give now
    EXPECT_EQ(later.text(), QString());
    EXPECT_TRUE(later.data("text/plain").isEmpty());
}

// A paste comes from the event loop, where nothing would catch a copy that found no memory.
TEST(LaterText, GivesNothingWhereItsTextFindsNoMemory) {
    const LaterText later([]() -> std::string { throw std::bad_alloc(); });
    EXPECT_EQ(later.text(), QString());
    EXPECT_TRUE(later.data("text/plain").isEmpty());
}

std::string Repeated(std::string_view piece, std::size_t size) {
    std::string text;
    while (text.size() + piece.size() <= size) text += piece;
    return text;
}

// The texts that a whole-block layout cannot take at once, each ending in a mark to search
// for: opened, searched, unwrapped, wrapped again and selected whole, the rows are always
// the text's glyphs, broken only where a row is full or a line ends.
TEST(QtTextPane, TakesAGiantLineManyLinesAndEveryByteWrappedAndNot) {
    std::string everyByte;
    for (int byte = 1; byte < 256; ++byte) everyByte += static_cast<char>(byte);
    const struct {
        const char* name;
        std::string text;
        bool wide;  // rows wider than the pane when not wrapped
    } cases[] = {
        {"one line of x", std::string(63997, 'x') + "QZ", true},
        {"one line of words", Repeated("word ", 63997) + "QZ", true},
        {"30000 LF lines", Repeated("x\n", 59998) + "QZ", false},
        {"21333 CR LF lines", Repeated("x\r\n", 63996) + "QZ", false},
        {"every byte", Repeated(everyByte, 63997) + "QZ", true},
    };
    const auto pane = ShownPane();
    pane->SetScrollBars(PaneScrollBars::Both);
    pane->SetText(std::string(1000, 'x'));
    const auto columns = pane->RowText(0).size();  // a full row
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pane->SetWordWrap(true);
        pane->SetText(c.text);
        QString joined;
        for (std::int64_t row = 0; row < pane->RowCount(); ++row) {
            const QString text = pane->RowText(row);
            ASSERT_TRUE(text.size() <= columns || text.endsWith(' ')) << row;
            joined += text;
        }
        const QString shown = PaneDisplayText(c.text);
        EXPECT_EQ(joined, QString(shown).remove('\n'));

        ASSERT_TRUE(FindInMemo(*pane, "qz"));
        EXPECT_EQ(pane->SelStart(), static_cast<std::int64_t>(c.text.size()) - 2);
        EXPECT_EQ(pane->TopLine(), pane->verticalScrollBar()->maximum());  // the mark in view
        EXPECT_GT(pane->TopLine(), 0);

        pane->SetWordWrap(false);
        EXPECT_EQ(pane->RowCount(), shown.count('\n') + 1);
        EXPECT_EQ(pane->horizontalScrollBar()->isEnabled(), c.wide);
        pane->SetWordWrap(true);
        QTest::keyClick(pane.get(), Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(pane->SelLength(), static_cast<std::int64_t>(c.text.size()));
        EXPECT_EQ(pane->Text(), c.text);
    }
}

}  // namespace
}  // namespace sorvel
