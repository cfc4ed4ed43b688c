#include "QtTextPane.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QWheelEvent>
#include <algorithm>
#include <array>

#include "CodePages.h"
#include "WheelFilter.h"

namespace sorvel {

namespace {

// Stand-ins for the bytes that have no printable 1251 character: the familiar DOS glyphs
// for 0x00..0x1F, with three swapped out because 1251 prints them itself (bullet, pilcrow,
// section sign), and arrows for a lone LF and CR, the control bytes met most often.
// DejaVu Sans Mono draws them all in its own cell width.
constexpr std::array<char16_t, 32> ControlGlyphs = {
    u'\u2205', u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u25CF',
    u'\u25D8', u'\u25CB', u'\u21A1', u'\u2642', u'\u2640', u'\u21A4', u'\u266B', u'\u263C',
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u2261', u'\u2310', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC'};
constexpr char16_t DeleteGlyph = u'\u2302';      // 0x7F
constexpr char16_t UnassignedGlyph = u'\u2591';  // 0x98, which 1251 leaves empty
constexpr char16_t NoBreakGlyph = u'\u237D';     // 0xA0 would look like a space
constexpr char16_t SoftHyphenGlyph = u'\u254C';  // 0xAD would not show at all

constexpr std::uint8_t Cr = 0x0D;
constexpr std::uint8_t Lf = 0x0A;

std::array<QChar, 256> MakeGlyphTable() {
    std::array<QChar, 256> table;
    for (int byte = 0; byte < 256; ++byte) {
        const auto b = static_cast<std::uint8_t>(byte);
        if (b < 0x20) {
            table[b] = QChar(ControlGlyphs[b]);
            continue;
        }
        switch (b) {
            case 0x7F:
                table[b] = QChar(DeleteGlyph);
                break;
            case 0x98:
                table[b] = QChar(UnassignedGlyph);
                break;
            case 0xA0:
                table[b] = QChar(NoBreakGlyph);
                break;
            case 0xAD:
                table[b] = QChar(SoftHyphenGlyph);
                break;
            default:
                table[b] = QChar(static_cast<char16_t>(Cp1251ToUnicode(b)));
        }
    }
    return table;
}

const std::array<QChar, 256>& GlyphTable() {
    static const std::array<QChar, 256> table = MakeGlyphTable();
    return table;
}

Qt::ScrollBarPolicy PolicyFor(bool shown) {
    return shown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
}

// A block's layout normally drops its shaped glyphs once laid out, and every paint then
// shapes the text again. This layout keeps them from the start: a new page is shaped once.
class ShapedTextLayout : public QPlainTextDocumentLayout {
public:
    using QPlainTextDocumentLayout::QPlainTextDocumentLayout;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override {
        for (QTextBlock block = document()->findBlock(from);
             block.isValid() && block.position() <= from + charsAdded; block = block.next())
            block.layout()->setCacheEnabled(true);
        QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
    }
};

}  // namespace

QChar PaneGlyph(std::uint8_t byte) { return GlyphTable()[byte]; }

QString PaneDisplayText(std::string_view bytes) {
    const auto& table = GlyphTable();
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(bytes[i]);
        if (b == Cr && i + 1 < bytes.size() && static_cast<std::uint8_t>(bytes[i + 1]) == Lf) {
            text += QChar::ParagraphSeparator;
            ++i;
            continue;
        }
        text += table[b];
    }
    return text;
}

QtTextPane::QtTextPane(QWidget* parent) : QPlainTextEdit(parent) {
    auto* shown = new QTextDocument(this);
    shown->setDocumentLayout(new ShapedTextLayout(shown));
    setDocument(shown);
    setReadOnly(true);
    // Read-only, yet the caret moves and selects by the keys as in any text view.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setUndoRedoEnabled(false);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    SetWordWrap(true);
    SetScrollBars(PaneScrollBars::None);
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setStyleHint(QFont::TypeWriter);
    mono.setFixedPitch(true);
    mono.setPointSize(10);
    mono.setStretch(QFont::Unstretched);  // not the window's condensed sans-serif
    mono.setStyleStrategy(QFont::PreferNoShaping);
    setFont(mono);
}

void QtTextPane::SetScrollBars(PaneScrollBars bars) {
    scrollBars_ = bars;
    setVerticalScrollBarPolicy(PolicyFor(bars != PaneScrollBars::None));
    setHorizontalScrollBarPolicy(PolicyFor(bars == PaneScrollBars::Both));
}

void QtTextPane::Clear() { SetText({}); }

void QtTextPane::SetText(std::string_view text) {
    bytes_.SetText(text);
    // The display text breaks lines only where the bytes hold CR LF.
    setPlainText(PaneDisplayText(text));
    setTextCursor(QTextCursor(document()));
}

void QtTextPane::AppendLine(std::string_view line) {
    // The last block is empty exactly when the text is empty or ends with CR LF.
    const bool needsBreak = !document()->lastBlock().text().isEmpty();
    bytes_.AppendLine(line);
    const int anchor = textCursor().anchor();
    const int position = textCursor().position();
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    QString piece = needsBreak ? QString(QChar::ParagraphSeparator) : QString();
    piece += PaneDisplayText(line);
    piece += QChar::ParagraphSeparator;
    end.insertText(piece);
    // An insertion at the caret would carry it along; the caret stays where it was.
    if (textCursor().position() == position) return;
    QTextCursor caret(document());
    caret.setPosition(anchor);
    caret.setPosition(position, QTextCursor::KeepAnchor);
    setTextCursor(caret);
}

std::int64_t QtTextPane::ToIndex(int documentPosition) const {
    const QTextBlock block = document()->findBlock(documentPosition);
    return documentPosition + std::max(0, block.blockNumber());
}

int QtTextPane::ToDocumentPosition(std::int64_t index) const {
    QTextBlock block = document()->begin();
    while (block.isValid()) {
        const std::int64_t lineStart = block.position() + block.blockNumber();
        const std::int64_t lineLength = block.length() - 1;
        const QTextBlock next = block.next();
        // An index on the LF of a CR LF stays at the end of its line.
        if (!next.isValid() || index <= lineStart + lineLength + 1)
            return block.position() +
                   static_cast<int>(std::clamp<std::int64_t>(index - lineStart, 0, lineLength));
        block = next;
    }
    return 0;
}

CaretPos QtTextPane::Caret() const {
    const QTextCursor cursor = textCursor();
    const QTextBlock block = document()->findBlock(cursor.selectionEnd());
    return {block.blockNumber(), cursor.selectionEnd() - block.position()};
}

std::int64_t QtTextPane::SelStart() const { return ToIndex(textCursor().selectionStart()); }

std::int64_t QtTextPane::SelLength() const {
    const QTextCursor cursor = textCursor();
    return ToIndex(cursor.selectionEnd()) - ToIndex(cursor.selectionStart());
}

void QtTextPane::SetSelStart(std::int64_t index) {
    QTextCursor cursor(document());
    cursor.setPosition(ToDocumentPosition(index));
    setTextCursor(cursor);
}

void QtTextPane::SetSelLength(std::int64_t length) {
    const std::int64_t start = SelStart();
    const std::int64_t end = start + std::max<std::int64_t>(length, 0);
    QTextCursor cursor(document());
    cursor.setPosition(ToDocumentPosition(start));
    cursor.setPosition(ToDocumentPosition(end), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void QtTextPane::SetWordWrap(bool on) { setLineWrapMode(on ? WidgetWidth : NoWrap); }

void QtTextPane::ScrollLines(int delta) {
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + delta);
}

std::int64_t QtTextPane::TopLine() const { return verticalScrollBar()->value(); }

void QtTextPane::keyPressEvent(QKeyEvent* event) {
    if (OnKeyDown) OnKeyDown(event);
    QPlainTextEdit::keyPressEvent(event);
}

// The application's wheel hook decides what a vertical notch does; the pane never
// scrolls by it on its own. Sideways motion still pans a text that does not wrap.
void QtTextPane::wheelEvent(QWheelEvent* event) {
    if (NotchOf(*event) != WheelNotch::None) {
        event->accept();
        return;
    }
    QPlainTextEdit::wheelEvent(event);
}

std::unique_ptr<QMenu> QtTextPane::CreateContextMenu() {
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    if (ExtendContextMenu) ExtendContextMenu(*menu);
    return menu;
}

void QtTextPane::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu = CreateContextMenu();
    menu->exec(event->globalPos());
}

}  // namespace sorvel
