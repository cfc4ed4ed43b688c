#pragma once
// The text pane (Memo1) as the engine sees it.
//
// Line model: the text is Unicode, one character a code point. Lines are separated by CR LF
// only; a lone CR or LF is an ordinary character of its line. A line's text excludes its
// CR LF. A character index counts from 0 at the first character and counts each CR LF as 2.
// The text never holds a NUL (callers substitute it).
//
// The 8-bit calls (SetText, AppendLine, Text, LineText) read and write Windows-1251, each
// byte one character (PaneCharOf1251), so a 1251 text set reads back byte for byte; a
// character 1251 lacks reads '?'.
//
// Threading: requires external synchronization. The engine uses a pane on the thread that
// runs its commands only (for the Qt pane, the GUI thread).

#include <cstdint>
#include <string>
#include <string_view>

#include "text/CodePages.h"

namespace sorvel {

enum class PaneScrollBars { None, Vertical, Both };

struct CaretPos {
    std::int64_t Line = 0;    // line holding the end of the selection (the caret)
    std::int64_t Column = 0;  // that end's character offset within its line
    bool operator==(const CaretPos&) const = default;
};

class TextPane {
public:
    virtual ~TextPane() = default;

    // Geometry used for rows per page: height in pixels, font size in points.
    virtual int Height() const = 0;
    virtual int FontSizePoints() const = 0;
    // The zoom: the text's font size in points; the text is laid out again.
    virtual void SetFontSizePoints(int points) = 0;

    virtual void SetScrollBars(PaneScrollBars bars) = 0;
    virtual PaneScrollBars ScrollBars() const = 0;

    // Empties the pane; caret and selection go to 0.
    void Clear() { SetChars({}); }
    // Replaces the whole text in one step; caret and selection go to 0.
    virtual void SetChars(std::u32string_view text) = 0;
    // Appends one line followed by CR LF. If the text is non-empty and does not end
    // with CR LF, a CR LF is put first, so the new text always forms a line of its own.
    virtual void AppendLineChars(std::u32string_view line) = 0;
    // A page of rows in one step, each ended by CR LF, as if appended one by one (a lone LF
    // breaks no row); caret and selection go to 0.
    virtual void SetRows(std::u32string_view rows) = 0;
    virtual const std::u32string& Chars() const = 0;
    std::int64_t Size() const { return static_cast<std::int64_t>(Chars().size()); }
    bool IsEmpty() const { return Chars().empty(); }

    void SetText(std::string_view text) { SetChars(From1251(text)); }
    void AppendLine(std::string_view line) { AppendLineChars(From1251(line)); }
    void SetRowsText(std::string_view rows) { SetRows(From1251(rows)); }
    std::string Text() const { return To1251(Chars()); }

    // Number of lines; a final empty line after a closing CR LF is not counted.
    virtual std::int64_t LineCount() const = 0;
    // Text of line `line` without its CR LF; empty for an index out of range.
    virtual std::u32string LineChars(std::int64_t line) const = 0;
    std::string LineText(std::int64_t line) const { return To1251(LineChars(line)); }
    // Character index of the first character of `line`.
    virtual std::int64_t LineStart(std::int64_t line) const = 0;

    virtual CaretPos Caret() const = 0;
    virtual std::int64_t SelStart() const = 0;
    virtual std::int64_t SelLength() const = 0;
    // Places the caret at a character index (clamped to the text), nothing selected.
    virtual void SetSelStart(std::int64_t index) = 0;
    // Extends the selection from its start by `length` characters (clamped to the text),
    // leaves the caret at the selection's end and scrolls it into view.
    virtual void SetSelLength(std::int64_t length) = 0;
    // The end of the selection that extending it keeps: its start, unless it was made
    // backwards; and the other end, where the caret is.
    virtual std::int64_t SelAnchor() const = 0;
    std::int64_t SelCaret() const {
        return SelAnchor() == SelStart() ? SelStart() + SelLength() : SelStart();
    }
    // Selects from `anchor` to `caret` (each clamped to the text, either first), the caret
    // at `caret`, without scrolling.
    virtual void SetSelection(std::int64_t anchor, std::int64_t caret) = 0;

    virtual void SetWordWrap(bool on) = 0;
    virtual bool WordWrap() const = 0;
    // Columns left blank before each later row of a wrapped line (PaneLayout::SetWrapIndent).
    virtual void SetWrapIndent(int columns) = 0;

    // Gives the pane the keyboard focus of its window.
    virtual void SetFocus() = 0;
    // Scrolls the view by whole lines (negative: up), without moving the caret.
    virtual void ScrollLines(int delta) = 0;
    // The character index where the view's first row starts: a reading position that a new
    // text of the same beginning can be scrolled back to.
    virtual std::int64_t FirstVisibleIndex() const = 0;
    // Scrolls so that the row holding `index` (clamped to the text) comes first on view, as
    // far as the text reaches, without moving the caret.
    virtual void SetFirstVisibleIndex(std::int64_t index) = 0;
    // Whether the view is scrolled as far down as it goes: the text's last line in sight.
    virtual bool EndInView() const = 0;
    // The whole rows the pane shows at once, or 0 when it cannot tell (the in-memory pane).
    virtual std::int64_t RowsInView() const { return 0; }
    // The lines from the first that the pane shows whole at its top, word wrap counted.
    virtual std::int64_t LinesInView() const { return LineCount(); }
};

}  // namespace sorvel
