#include "text/MemoryTextPane.h"

#include <algorithm>

namespace sorvel {

namespace {
constexpr std::string_view LineBreak = "\r\n";
}

void MemoryTextPane::Clear() { SetText({}); }

void MemoryTextPane::SetText(std::string_view text) {
    text_.assign(text);
    selStart_ = 0;
    selLength_ = 0;
    topLine_ = 0;
    ++writeCount_;
}

void MemoryTextPane::AppendLine(std::string_view line) {
    if (!text_.empty() && !std::string_view(text_).ends_with(LineBreak)) text_ += LineBreak;
    text_ += line;
    text_ += LineBreak;
    ++writeCount_;
}

std::int64_t MemoryTextPane::LineCount() const {
    if (text_.empty()) return 0;
    std::int64_t breaks = 0;
    for (std::size_t at = text_.find(LineBreak); at != std::string::npos;
         at = text_.find(LineBreak, at + 2))
        ++breaks;
    // The empty piece after a closing CR LF is not a line of its own.
    return std::string_view(text_).ends_with(LineBreak) ? breaks : breaks + 1;
}

std::int64_t MemoryTextPane::LineStart(std::int64_t line) const {
    std::size_t start = 0;
    for (std::int64_t i = 0; i < line; ++i) {
        const std::size_t at = text_.find(LineBreak, start);
        if (at == std::string::npos) return static_cast<std::int64_t>(text_.size());
        start = at + 2;
    }
    return static_cast<std::int64_t>(start);
}

std::string MemoryTextPane::LineText(std::int64_t line) const {
    if (line < 0 || line >= LineCount()) return {};
    const auto start = static_cast<std::size_t>(LineStart(line));
    const std::size_t end = std::min(text_.find(LineBreak, start), text_.size());
    return text_.substr(start, end - start);
}

CaretPos MemoryTextPane::Caret() const { return PosOf(selStart_ + selLength_); }

CaretPos MemoryTextPane::PosOf(std::int64_t index) const {
    CaretPos pos;
    std::size_t lineStart = 0;
    for (std::size_t at = text_.find(LineBreak); at != std::string::npos;
         at = text_.find(LineBreak, at + 2)) {
        if (static_cast<std::int64_t>(at + 2) > index) break;
        ++pos.Line;
        lineStart = at + 2;
    }
    pos.Column = index - static_cast<std::int64_t>(lineStart);
    return pos;
}

void MemoryTextPane::SetSelStart(std::int64_t index) {
    selStart_ = std::clamp<std::int64_t>(index, 0, static_cast<std::int64_t>(text_.size()));
    selLength_ = 0;
}

void MemoryTextPane::SetSelLength(std::int64_t length) {
    const auto room = static_cast<std::int64_t>(text_.size()) - selStart_;
    selLength_ = std::clamp<std::int64_t>(length, 0, room);
}

void MemoryTextPane::ScrollLines(int delta) {
    const std::int64_t last = std::max<std::int64_t>(0, LineCount() - 1);
    topLine_ = std::clamp<std::int64_t>(topLine_ + delta, 0, last);
}

void MemoryTextPane::SetFirstVisibleIndex(std::int64_t index) {
    const std::int64_t last = std::max<std::int64_t>(0, LineCount() - 1);
    const auto size = static_cast<std::int64_t>(text_.size());
    topLine_ = std::min(PosOf(std::clamp<std::int64_t>(index, 0, size)).Line, last);
}

}  // namespace sorvel
