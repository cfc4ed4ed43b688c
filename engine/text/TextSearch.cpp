#include "text/TextSearch.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "text/CodePages.h"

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

// The last occurrence of the folded pattern that ends at or before `end`, each line by
// itself; its character index, or npos.
std::size_t FindBeforeIndex(std::string_view folded, std::size_t end, std::string_view pattern) {
    end = std::min(end, folded.size());
    for (;;) {
        // The line holding `end`: from after the CR LF before it.
        const std::size_t lineBreak =
            end == 0 ? std::string_view::npos : folded.rfind(LineBreak, end - 1);
        std::size_t lineStart = lineBreak == std::string_view::npos ? 0 : lineBreak + 2;
        // `end` inside a CR LF (between its two characters) ends the line before the CR.
        if (lineStart > end) {
            end = lineBreak;
            continue;
        }
        const std::size_t lineEnd = std::min(folded.find(LineBreak, lineStart), end);
        const std::size_t at = folded.substr(lineStart, lineEnd - lineStart).rfind(pattern);
        if (at != std::string_view::npos) return lineStart + at;
        if (lineBreak == std::string_view::npos) return std::string_view::npos;
        end = lineBreak;
    }
}

bool SelectFound(TextPane& memo, std::size_t start, std::string_view pattern) {
    if (start == std::string_view::npos) return false;
    memo.SetSelStart(static_cast<std::int64_t>(start));
    memo.SetSelLength(static_cast<std::int64_t>(pattern.size()));
    return true;
}

}  // namespace

bool FindInMemo(TextPane& memo, std::string_view pattern) {
    memo.SetFocus();
    if (pattern.empty()) return false;
    const std::string folded = LowerCaseCyr(memo.Text());
    return SelectFound(memo, FindFromCaret(folded, memo.Caret(), LowerCaseCyr(pattern)), pattern);
}

bool FindInMemoBack(TextPane& memo, std::string_view pattern) {
    memo.SetFocus();
    if (pattern.empty()) return false;
    const std::string folded = LowerCaseCyr(memo.Text());
    const auto end = static_cast<std::size_t>(std::max<std::int64_t>(memo.SelStart(), 0));
    return SelectFound(memo, FindBeforeIndex(folded, end, LowerCaseCyr(pattern)), pattern);
}

}  // namespace sorvel
