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

#include "PaneGlyphs.h"
#include "WheelFilter.h"

namespace sorvel {

namespace {

constexpr std::uint8_t Cr = 0x0D;
constexpr std::uint8_t Lf = 0x0A;

// The engine's pane characters, as QChars once.
std::array<QChar, 256> MakeGlyphTable() {
    std::array<QChar, 256> table;
    for (int byte = 0; byte < 256; ++byte)
        table[byte] = QChar(PaneChar(static_cast<std::uint8_t>(byte)));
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
