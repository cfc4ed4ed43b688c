// What a key repaints: the pane draws again only the rows a change touched and moves the
// rows a page moved by, and the page bar only when its handle moves; the pixels on screen
// (the window's backing store) stay those a full paint of the same state gives.
#include <QLabel>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>

#include "MainWindowFixture.h"

namespace sorvel::test {
namespace {

// The area of the viewport's paints since it was last taken.
class PaintedArea : public QObject {
public:
    std::int64_t Take() { return std::exchange(pixels_, 0); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            for (const QRect& rect : static_cast<QPaintEvent*>(event)->region())
                pixels_ += static_cast<std::int64_t>(rect.width()) * rect.height();
        return QObject::eventFilter(watched, event);
    }

private:
    std::int64_t pixels_ = 0;
};

// A widget's pixels as its window's backing store holds them.
QImage OnScreen(QWidget& widget) {
    QWidget& window = *widget.window();
    const QRect area(widget.mapTo(&window, QPoint()), widget.size());
    return window.screen()
        ->grabWindow(window.winId(), area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// A widget's pixels in a full paint of its window, cut as the screen's grab cuts them.
// Painted by itself, a widget that sits at a fraction of a pixel (at a scale such as 1.5)
// would be drawn at another phase of the pixel grid than on screen.
QImage Fresh(QWidget& widget) {
    QWidget& window = *widget.window();
    const QRect area(widget.mapTo(&window, QPoint()), widget.size());
    const qreal ratio = window.devicePixelRatioF();
    const QRect pixels(qRound(area.x() * ratio), qRound(area.y() * ratio),
                       qRound(area.width() * ratio), qRound(area.height() * ratio));
    return window.grab().toImage().copy(pixels).convertToFormat(QImage::Format_RGB32);
}

class PaneRepaintTest : public MainWindowTest {
protected:
    struct Step {
        const char* name;
        std::function<void()> act;
        // The most of the viewport it may paint, in rows; -1: any.
        int rowsAtMost = -1;
        bool barStill = false;  // the page bar's handle moves less than a pixel
    };

    // `settle`: how long each step leaves the window alone afterwards, as a reader between
    // keys does (on X11 the pane readies the next frame then).
    void Run(const std::vector<Step>& steps, int settle = 0) {
        QWidget& view = *Pane().viewport();
        QWidget& bar = *form->findChild<PageBarWidget*>();
        PaintedArea painted, barPainted;
        view.installEventFilter(&painted);
        bar.installEventFilter(&barPainted);
        QTest::qWait(20);
        painted.Take();
        const QFontMetricsF metrics(Pane().font());
        const std::int64_t row = static_cast<std::int64_t>(view.width()) *
                                 static_cast<int>(std::ceil(metrics.lineSpacing()));
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            step.act();
            QCoreApplication::processEvents();
            const std::int64_t area = painted.Take();
            if (step.rowsAtMost >= 0) {
                // On X11 each frame also paints a pixel of the margin, to settle the next.
                const int settlePixel = QGuiApplication::platformName() == "xcb" ? 1 : 0;
                EXPECT_LE(area, step.rowsAtMost * row + settlePixel);
            }
            if (step.barStill) {
                EXPECT_EQ(barPainted.Take(), 0);
            }
            EXPECT_TRUE(OnScreen(view) == Fresh(view));
            if (bar.isVisible()) {
                EXPECT_TRUE(OnScreen(bar) == Fresh(bar));
            }
            if (settle > 0) QTest::qWait(settle);
            painted.Take();  // the full paints just made
            barPainted.Take();
        }
        view.removeEventFilter(&painted);
        bar.removeEventFilter(&barPainted);
    }

    // Hex pages of random bytes (every glyph of the WIN column), moved by keys and clicks.
    std::vector<Step> HexPageSteps();

    std::function<void()> Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        return [this, key, modifiers] { Press(key, modifiers); };
    }
    std::function<void()> Click(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        return [this, at, modifiers] {
            QTest::mouseClick(Pane().viewport(), Qt::LeftButton, modifiers, at);
        };
    }
};

// The caret's next blink, half a flash after the caret last moved.
void Blink() { QTest::qWait(QApplication::cursorFlashTime() / 2 + 40); }

std::string RandomBytes() {
    std::mt19937 random(7);
    std::string bytes(256 << 10, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

TEST_F(PaneRepaintTest, HexPagesMovedByKeysShowWhatAFullPaintShows) {
    Start({folder.Write("random.bin", RandomBytes())});
    Run(HexPageSteps());
}

// On an X server the pane readies each next frame a moment after the last one, in the
// server's copy of the window: what the screen shows stays what a full paint shows.
class PaneRepaintOnX11 : public PaneRepaintTest {};

TEST_F(PaneRepaintOnX11, HexPagesMovedByKeysWithPausesShowWhatAFullPaintShows) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server";
    Start({folder.Write("random.bin", RandomBytes())});
    Run(HexPageSteps(), 30);
}

// Rows moved on the server, as a terminal moves them: under a label over the rows, which
// stays where it is; just after it is hidden, where the rows under it wait to be painted; and
// under another window over some rows, whose pixels the server cannot copy and the pane draws
// again.
TEST_F(PaneRepaintOnX11, RowsMovedUnderALabelOrAnotherWindowShowWhatAFullPaintShows) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server";
    Start({folder.Write("random.bin", RandomBytes())});
    QLabel label(QStringLiteral("\u0437\u0430\u043c\u0435\u0442\u043a\u0430"), &Pane());
    label.setAutoFillBackground(true);
    label.setGeometry(120, 150, 160, 40);
    label.show();
    Run({{"Down under a label", Key(Qt::Key_Down)},
         {"Down again", Key(Qt::Key_Down)},
         {"Down just after it is hidden",
          [&] {
              label.hide();
              Key(Qt::Key_Down)();
          }},
         {"Up", Key(Qt::Key_Up)}},
        30);
    QWidget& view = *Pane().viewport();
    QWidget cover;
    cover.setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    cover.setAutoFillBackground(true);
    cover.setPalette(QPalette(Qt::red));
    const int row = QFontMetrics(Pane().font()).height();
    cover.setGeometry(QRect(view.mapToGlobal(QPoint(40, 6 * row)), QSize(200, 2 * row)));
    cover.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
    QTest::qWait(30);
    for (int i = 0; i < 3; ++i) {
        Key(Qt::Key_Down)();
        QCoreApplication::processEvents();
        QTest::qWait(30);
    }
    cover.hide();
    QTest::qWait(50);
    QCoreApplication::processEvents();
    EXPECT_TRUE(OnScreen(view) == Fresh(view));
    // Uncovered just before the key, the rows that were under it are moved before their
    // Expose comes.
    cover.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
    QTest::qWait(30);
    cover.hide();
    Key(Qt::Key_Down)();
    QTest::qWait(50);
    QCoreApplication::processEvents();
    EXPECT_TRUE(OnScreen(view) == Fresh(view));
    // Uncovered after the keys, the rows show what the window's store holds of them; also
    // after a key that showed a label over the rows once it had moved them.
    const auto uncovered = [&] {
        cover.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
        QTest::qWait(30);
        cover.hide();
        QTest::qWait(50);
        QCoreApplication::processEvents();
        EXPECT_TRUE(OnScreen(view) == Fresh(view));
    };
    for (int i = 0; i < 3; ++i) {
        Key(Qt::Key_Down)();
        QCoreApplication::processEvents();
        QTest::qWait(30);
    }
    uncovered();
    const auto keyDown = Pane().OnKeyDown;
    Pane().OnKeyDown = [&](QKeyEvent* event) {
        keyDown(event);
        label.show();
    };
    Key(Qt::Key_Down)();
    QCoreApplication::processEvents();
    QTest::qWait(30);
    Pane().OnKeyDown = keyDown;
    cover.setGeometry(QRect(label.mapToGlobal(QPoint(-10, -10)), label.size() + QSize(20, 20)));
    uncovered();
    // Qt moves the rows under the label in its store.
    Key(Qt::Key_Down)();
    QCoreApplication::processEvents();
    QTest::qWait(30);
    EXPECT_TRUE(OnScreen(view) == Fresh(view));
}

std::vector<PaneRepaintTest::Step> PaneRepaintTest::HexPageSteps() {
    return {
        {"Down", Key(Qt::Key_Down), 3},  // the row that came in, the caret's two places
        {"Down again", Key(Qt::Key_Down), 3, true},
        {"Up", Key(Qt::Key_Up), 3, true},
        {"Down off the first row", Key(Qt::Key_Down), 3, true},
        {"Up at the caret's row", Key(Qt::Key_Up), 3},
        {"PgDn", Key(Qt::Key_PageDown)},
        {"Down at the last row", Key(Qt::Key_Down), 3},
        {"PgUp", Key(Qt::Key_PageUp)},
        {"blink", Blink, 1},
        {"Right", Key(Qt::Key_Right), 1},
        {"Shift+Right", Key(Qt::Key_Right, Qt::ShiftModifier), 1},
        {"click", Click({200, 100}), 3},
        {"Shift+click rows below", Click({90, 300}, Qt::ShiftModifier)},
        {"Shift+End: the last page", Key(Qt::Key_End, Qt::ShiftModifier)},
        {"Down with a selection", Key(Qt::Key_Down)},
        {"Ctrl+A", Key(Qt::Key_A, Qt::ControlModifier)},
        {"Down after Ctrl+A", Key(Qt::Key_Down)},
        {"blink again", Blink, 1},
        {"End of the file", Key(Qt::Key_End, Qt::ControlModifier)},
        {"Up from the end", Key(Qt::Key_Up), 3},
    };
}

// A whole text: rows of wide, combining, right-to-left and tabbed text, scrolled by the view
// (Ctrl+Down), by the caret and by pages, wrapped, with a selection over line breaks.
TEST_F(PaneRepaintTest, AWholeTextScrolledShowsWhatAFullPaintShows) {
    std::string text;
    const char* lines[] = {"plain line",
                           "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 tab\there",
                           "\xe4\xb8\xad\xe6\x96\x87 wide",
                           "e\xcc\x81 marks",
                           "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d rtl",
                           ""};
    for (int i = 0; i < 200; ++i)
        text += std::to_string(i) + " " + lines[i % 6] + (i % 7 == 0 ? std::string(120, 'x') : "") +
                "\r\n";
    Start({folder.Write("text.txt", text)});
    Press(Qt::Key_D, Qt::ControlModifier);  // its encoding found: UTF-8
    Run({
        {"Ctrl+Down", Key(Qt::Key_Down, Qt::ControlModifier), 2},
        {"Ctrl+Down again", Key(Qt::Key_Down, Qt::ControlModifier), 2},
        {"Ctrl+Up", Key(Qt::Key_Up, Qt::ControlModifier), 2},
        {"Down", Key(Qt::Key_Down), 2},
        {"Shift+Down", Key(Qt::Key_Down, Qt::ShiftModifier), 3},
        {"Shift+PgDn", Key(Qt::Key_PageDown, Qt::ShiftModifier)},
        {"Down past the view", Key(Qt::Key_Down)},
        {"PgUp", Key(Qt::Key_PageUp)},
        {"blink", Blink, 1},
        {"Home", Key(Qt::Key_Home), 1},
    });
}

// The line view puts its selection into the pane itself: a click after it takes it away.
TEST_F(PaneRepaintTest, TheLineViewsSelectionShowsWhatAFullPaintShows) {
    std::string log;
    for (int i = 1; i <= 8000; ++i) log += "line " + std::to_string(i) + "\n";
    Start({folder.Write("log", log)});
    Press(Qt::Key_L, Qt::ControlModifier);
    Run({
        {"click", Click({120, 60})},
        {"Shift+Down", Key(Qt::Key_Down, Qt::ShiftModifier)},
        {"Shift+Down again", Key(Qt::Key_Down, Qt::ShiftModifier)},
        {"click elsewhere", Click({160, 200})},
        {"Shift+PgDn", Key(Qt::Key_PageDown, Qt::ShiftModifier)},
        {"Up", Key(Qt::Key_Up)},
    });
}

// Whether the pane's text is smoothed with sub-pixel colours, which the cells' pictures
// (grey, drawn on an image) cannot give: the pane then draws its text as text.
bool FontsHaveColourFringes(const std::optional<QFont>& font = std::nullopt) {
    QtTextPane pane;
    if (font) pane.setFont(*font);
    pane.resize(200, 60);
    pane.show();
    if (!QTest::qWaitForWindowExposed(&pane)) return false;
    pane.SetChars(U"WMm@ 0123 \u0416\u0436");
    const QImage image = Fresh(*pane.viewport());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qRed(pixel) != qGreen(pixel) || qGreen(pixel) != qBlue(pixel)) return true;
        }
    return false;
}

// Whether the pane's viewport on screen shows what a full paint of it shows.
bool ShowsAFullPaint(QtTextPane& pane) {
    const QImage shown = OnScreen(*pane.viewport());
    return shown == Fresh(*pane.viewport());
}

// Rows too long to be kept as their characters (long lines unwrapped), each line its own
// letter: scrolled by a row they move with it, and another text of rows as long, at the same
// places, is drawn again.
TEST(PaneRepaint, LongRowsScrolledOrOfAnotherTextShowWhatAFullPaintShows) {
    QtTextPane pane;
    pane.resize(300, 200);
    pane.SetWordWrap(false);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    const auto lines = [](char32_t first) {
        std::u32string text;
        for (char32_t letter = first; letter < first + 20; ++letter)
            text += std::u32string(5000, letter) + U"\r\n";
        return text;
    };
    pane.SetChars(lines(U'a'));
    const struct {
        const char* name;
        std::function<void()> act;
    } steps[] = {
        {"scrolled down a row", [&] { pane.ScrollLines(1); }},
        {"scrolled up", [&] { pane.ScrollLines(-1); }},
        {"another text", [&] { pane.SetChars(lines(U'A')); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        QCoreApplication::processEvents();
        step.act();
        QCoreApplication::processEvents();
        EXPECT_TRUE(ShowsAFullPaint(pane));
    }
}

// Rows drawn from the cells' pictures against the same rows drawn as text over the filled
// background, at several font sizes (cells of fractional widths), both in a paint of the
// window and on screen: a hex page of every byte (the WIN column's stand-ins and letters),
// and a WIN text in Cyrillic, wrapped and unwrapped, scrolled sideways so that cells stand
// across the pane's edges. A selection across some rows draws them as text.
TEST_F(PaneRepaintTest, CellImagesGiveThePixelsOfTheText) {
    std::string every(256 << 10, '\0');
    for (std::size_t i = 0; i < every.size(); ++i) every[i] = static_cast<char>(i * 7 + i / 256);
    std::string cyrillic;
    for (int i = 0; cyrillic.size() < 6000; ++i) {
        for (int c = 0; c < 40 + i % 90; ++c)
            cyrillic += static_cast<char>(0xC0 + (i * 13 + c * 5) % 64);  // Windows-1251 letters
        cyrillic += i % 3 == 0 ? " \xB9 12, \xAB\xE0\xBB\r\n" : " \xA8\xB8 WMm@\r\n";
    }
    const struct {
        const char* name;
        const std::string* bytes;
        bool unwrapped;
    } files[] = {{"every.bin", &every, false},
                 {"cyrillic.txt", &cyrillic, false},
                 {"unwrapped.txt", &cyrillic, true}};
    const auto differing = [](const QImage& one, const QImage& other) {
        int count = 0;
        for (int y = 0; y < one.height(); ++y)
            for (int x = 0; x < one.width(); ++x) count += one.pixel(x, y) != other.pixel(x, y);
        return count;
    };
    const bool fringes = FontsHaveColourFringes();
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        Start({folder.Write(file.name, *file.bytes)});
        if (file.unwrapped) {
            Pane().SetWordWrap(false);
            Pane().horizontalScrollBar()->setValue(13);
        }
        for (int points : {8, 9, 10, 11, 13}) {
            SCOPED_TRACE(points);
            Pane().SetFontSizePoints(points);
            Pane().SetSelection(120, 400);
            // No caret, whose blink could come between the two paints.
            Pane().clearFocus();
            QWidget& view = *Pane().viewport();
            Pane().SetCellImages(false);
            const QImage text = Fresh(view);
            EXPECT_EQ(Pane().CellImageRows(), 0);
            Pane().SetCellImages(true);
            QCoreApplication::processEvents();
            const QImage shown = OnScreen(view);
            const QImage cells = Fresh(view);
            // At a scale other than 1, and from sub-pixel smoothing, the rows are drawn as text.
            if (view.devicePixelRatioF() != 1.0 || fringes)
                EXPECT_EQ(Pane().CellImageRows(), 0);
            else
                EXPECT_GT(Pane().CellImageRows(),
                          view.height() / QFontMetrics(Pane().font()).height() / 2);
            ASSERT_EQ(cells.size(), text.size());
            ASSERT_EQ(shown.size(), text.size());
            EXPECT_EQ(differing(cells, text), 0);
            EXPECT_EQ(differing(shown, text), 0);
            // Painted again in strips a pixel wide, as a caret's place is: a row put together
            // only as far as a strip needs, with the neighbours' ink that reaches into it.
            const int strips = 10 * QFontMetrics(Pane().font()).horizontalAdvance(QChar('0'));
            for (int x = 0; x < strips; ++x) view.repaint(QRect(x, 0, 1, view.height()));
            EXPECT_EQ(differing(OnScreen(view), text), 0);
        }
    }
}

// A pane's text drawn from the cells' pictures against the same text drawn as text, each
// case a font and a text: letters past the plain ranges whose codes match plain ones in their
// low bits (U+1EA1 and U+0431, U+10400 and U+0400), 16 cells apart, where the usual font's
// cells stand alike in their pixels, which are never drawn from the plain ones' pictures;
// and a font drawn without smoothing.
TEST(PaneRepaint, CellPicturesGiveWhatTheTextGivesForEachFontAndLetter) {
    QFont rough = QtTextPane().font();
    rough.setStyleStrategy(QFont::NoAntialias);
    const struct {
        const char* name;
        std::optional<QFont> font;
        std::u32string line;
        bool plain;  // drawn from pictures, unless the font has sub-pixel colours
    } cases[] = {
        {"letters past the plain ranges", std::nullopt,
         U"\u0431xxxxxxxxxxxxxxx\u1EA1 \u0400xxxxxxxxxxxxxxx\U00010400 ", false},
        {"no smoothing", rough, U"WMm@ \u0416\u0429\u0436 0123456789ABCDEF ", true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        QtTextPane pane;
        if (test.font) pane.setFont(*test.font);
        pane.resize(400, 200);
        pane.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
        std::u32string text;
        for (int row = 0; row < 12; ++row) text += test.line + U"\r\n";
        pane.SetChars(text);
        pane.SetCellImages(false);
        const QImage asText = Fresh(*pane.viewport());
        pane.SetCellImages(true);
        QCoreApplication::processEvents();
        pane.viewport()->repaint();  // after the first paint has checked the pictures
        EXPECT_TRUE(OnScreen(*pane.viewport()) == asText);
        EXPECT_TRUE(Fresh(*pane.viewport()) == asText);
        // (At a scale other than 1 every row is drawn as text.)
        const bool pictured = !FontsHaveColourFringes(test.font) && pane.devicePixelRatioF() == 1.0;
        EXPECT_EQ(pane.CellImageRows() > 0, test.plain && pictured);
        // The pictures still serve plain text after it: none was found to differ.
        std::u32string plain;
        for (int row = 0; row < 12; ++row) plain += U"0123456789ABCDEF WMm@ 0123456789\r\n";
        pane.SetChars(plain);
        pane.viewport()->repaint();
        EXPECT_EQ(pane.CellImageRows() > 0, pictured);
    }
}

// The same characters moved to a row of their own from a wrapped line's later row, where
// they stood after the wrap indent: drawn again where they now start.
TEST(PaneRepaint, RowsOfTheSameCharactersAtAnotherIndentAreDrawnAgain) {
    QtTextPane pane;
    pane.resize(300, 200);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    pane.SetWrapIndent(4);
    const auto columns = static_cast<std::size_t>(
        (pane.viewport()->width() - 8) / QFontMetricsF(pane.font()).horizontalAdvance('0'));
    const std::u32string row(20, U'b');
    pane.SetChars(std::u32string(columns - 10, U'a') + U" " + row + U"\r\nrest");
    ASSERT_EQ(pane.RowText(1), QString(20, 'b'));
    QCoreApplication::processEvents();
    pane.SetChars(row + U"\r\nrest");  // row 0 now: what row 1 showed, unindented
    QCoreApplication::processEvents();
    EXPECT_TRUE(ShowsAFullPaint(pane));
}

}  // namespace
}  // namespace sorvel::test
