#pragma once
// Memo1 on Qt: a read-only plain-text widget that shows Windows-1251 bytes. The bytes are
// kept as set (the engine reads them back exactly); the widget only displays them, one
// character per byte and one block per CR LF line, and owns the caret and the selection.

#include <QPlainTextEdit>
#include <cstdint>
#include <functional>
#include <memory>

#include "MemoryTextPane.h"

class QMenu;

namespace sorvel {

// The character shown for one byte: its Windows-1251 character when that is printable,
// otherwise a visible stand-in that no other byte shows (control bytes, 0x7F, 0x98, the
// no-break space and the soft hyphen).
QChar PaneGlyph(std::uint8_t byte);
// The display text of bytes: CR LF becomes a line break, every other byte its glyph.
QString PaneDisplayText(std::string_view bytes);

class QtTextPane : public QPlainTextEdit, public TextPane {
    Q_OBJECT
public:
    explicit QtTextPane(QWidget* parent = nullptr);

    int Height() const override { return height(); }
    int FontSizePoints() const override { return font().pointSize(); }
    void SetScrollBars(PaneScrollBars bars) override;
    PaneScrollBars ScrollBars() const override { return scrollBars_; }

    void Clear() override;
    void SetText(std::string_view text) override;
    void AppendLine(std::string_view line) override;
    std::string Text() const override { return bytes_.Text(); }
    bool IsEmpty() const override { return bytes_.IsEmpty(); }

    std::int64_t LineCount() const override { return bytes_.LineCount(); }
    std::string LineText(std::int64_t line) const override { return bytes_.LineText(line); }
    std::int64_t LineStart(std::int64_t line) const override { return bytes_.LineStart(line); }

    CaretPos Caret() const override;
    std::int64_t SelStart() const override;
    std::int64_t SelLength() const override;
    void SetSelStart(std::int64_t index) override;
    void SetSelLength(std::int64_t length) override;

    void SetWordWrap(bool on) override;
    bool WordWrap() const override { return lineWrapMode() != NoWrap; }
    void SetFocus() override { setFocus(Qt::OtherFocusReason); }
    void ScrollLines(int delta) override;

    // The first line on view (a visual line when lines wrap); for tests and the wheel.
    std::int64_t TopLine() const;

    // Memo1KeyDown: runs before the pane's own handling of every key pressed in it.
    std::function<void(QKeyEvent*)> OnKeyDown;
    // Lets the window add its own entries to the context menu, after the pane's own.
    std::function<void(QMenu& menu)> ExtendContextMenu;
    // The context menu as a right-click shows it (the pane's entries, then the window's).
    std::unique_ptr<QMenu> CreateContextMenu();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Character index (CR LF counts 2) <-> position in the document (a break counts 1).
    std::int64_t ToIndex(int documentPosition) const;
    int ToDocumentPosition(std::int64_t index) const;

    MemoryTextPane bytes_;  // the text exactly as set; its own caret is not used
    PaneScrollBars scrollBars_ = PaneScrollBars::None;
};

}  // namespace sorvel
