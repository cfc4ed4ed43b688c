/*
 * Keeps selection and top line as plain numbers over a line layout: replacing the text resets
 * them, and each setter clamps its input to the current text.
 */
#include "text/MemoryTextPane.h"

#include <algorithm>

namespace sorvel {

void MemoryTextPane::SetChars(std::u32string_view text) {
    layout_.SetText(text);
    NewText();
}

void MemoryTextPane::SetRows(std::u32string_view rows) {
    layout_.SetRows(rows);
    NewText();
}

void MemoryTextPane::NewText() {
    selStart_ = 0;
    selLength_ = 0;
    backward_ = false;
    topLine_ = 0;
    ++writeCount_;
}

// Text only grows at its end, so selection and top line stay valid and are kept.
void MemoryTextPane::AppendLineChars(std::u32string_view line) {
    layout_.AppendLine(line);
    ++writeCount_;
}

void MemoryTextPane::SetSelStart(std::int64_t index) {
    selStart_ = std::clamp<std::int64_t>(index, 0, Size());
    selLength_ = 0;
    backward_ = false;
}

// Measured from selStart_, so the start must be set first; SetSelStart drops the length.
void MemoryTextPane::SetSelLength(std::int64_t length) {
    selLength_ = std::clamp<std::int64_t>(length, 0, Size() - selStart_);
    backward_ = false;
}

// Anchor 9 and caret 4 give start 4, length 5, backward.
void MemoryTextPane::SetSelection(std::int64_t anchor, std::int64_t caret) {
    anchor = std::clamp<std::int64_t>(anchor, 0, Size());
    caret = std::clamp<std::int64_t>(caret, 0, Size());
    selStart_ = std::min(anchor, caret);
    selLength_ = std::abs(caret - anchor);
    backward_ = caret < anchor;
}

void MemoryTextPane::ScrollLines(int delta) {
    const std::int64_t last = std::max<std::int64_t>(0, LineCount() - 1);
    topLine_ = std::clamp<std::int64_t>(topLine_ + delta, 0, last);
}

void MemoryTextPane::SetFirstVisibleIndex(std::int64_t index) {
    const std::int64_t last = std::max<std::int64_t>(0, LineCount() - 1);
    topLine_ = std::min(layout_.PosOf(std::clamp<std::int64_t>(index, 0, Size())).Line, last);
}

}  // namespace sorvel
