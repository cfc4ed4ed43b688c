#include "TextSearch.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "CodePages.h"

namespace sorvel {

namespace {

constexpr std::string_view LineBreak = "\r\n";

// Character index of the start of line `line`, or npos when the text has fewer lines.
std::size_t LineStartIn(std::string_view text, std::int64_t line) {
    std::size_t start = 0;
    for (std::int64_t i = 0; i < line; ++i) {
        const std::size_t at = text.find(LineBreak, start);
        if (at == std::string_view::npos) return std::string_view::npos;
        start = at + LineBreak.size();
    }
    return start;
}

// The first occurrence of the folded pattern at or after the caret, each line searched by
// itself; its character index, or npos. The whole text is folded and walked once, which
// gives the same index as summing line lengths plus two per CR LF before the found line.
std::size_t FindFromCaret(std::string_view folded, CaretPos caret, std::string_view pattern) {
    std::size_t lineStart = LineStartIn(folded, caret.Line);
    if (lineStart == std::string_view::npos) return std::string_view::npos;
    for (bool caretLine = true;; caretLine = false) {
        const std::size_t lineEnd = std::min(folded.find(LineBreak, lineStart), folded.size());
        // On the caret's line only the part from the caret's column on; empty past its end.
        const std::size_t skip =
            caretLine ? std::min<std::size_t>(std::max<std::int64_t>(caret.Column, 0),
                                              lineEnd - lineStart)
                      : 0;
        const std::size_t from = lineStart + skip;
        const std::size_t at = folded.substr(from, lineEnd - from).find(pattern);
        if (at != std::string_view::npos) return from + at;
        if (lineEnd == folded.size()) return std::string_view::npos;
        lineStart = lineEnd + LineBreak.size();
    }
}

}  // namespace

bool FindInMemo(TextPane& memo, std::string_view pattern) {
    memo.SetFocus();
    if (pattern.empty()) return false;
    const std::string folded = LowerCaseCyr(memo.Text());
    const std::size_t start = FindFromCaret(folded, memo.Caret(), LowerCaseCyr(pattern));
    if (start == std::string_view::npos) return false;
    memo.SetSelStart(static_cast<std::int64_t>(start));
    memo.SetSelLength(static_cast<std::int64_t>(pattern.size()));
    return true;
}

}  // namespace sorvel
