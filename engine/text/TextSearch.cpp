#include "text/TextSearch.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "text/CodePages.h"
#include "text/UnicodeChars.h"

namespace sorvel {

namespace {

// CR LF in a text of either kind of character.
template <typename Char>
constexpr Char LineBreakChars[] = {Char('\r'), Char('\n')};
template <typename View>
constexpr View LineBreakOf() {
    return View(LineBreakChars<typename View::value_type>, 2);
}

// Character index of the start of line `line`, or npos when the text has fewer lines.
template <typename View>
std::size_t LineStartIn(View text, std::int64_t line) {
    constexpr View LineBreak = LineBreakOf<View>();
    std::size_t start = 0;
    for (std::int64_t i = 0; i < line; ++i) {
        const std::size_t at = text.find(LineBreak, start);
        if (at == View::npos) return View::npos;
        start = at + LineBreak.size();
    }
    return start;
}

// The first occurrence of the folded pattern at or after the caret, each line searched by
// itself; its character index, or npos. The whole text is folded and walked once, which
// gives the same index as summing line lengths plus two per CR LF before the found line.
template <typename View>
std::size_t FindFromCaret(View folded, CaretPos caret, View pattern) {
    constexpr View LineBreak = LineBreakOf<View>();
    std::size_t lineStart = LineStartIn(folded, caret.Line);
    if (lineStart == View::npos) return View::npos;
    for (bool caretLine = true;; caretLine = false) {
        const std::size_t lineEnd = std::min(folded.find(LineBreak, lineStart), folded.size());
        // On the caret's line only the part from the caret's column on; empty past its end.
        const std::size_t skip =
            caretLine ? std::min<std::size_t>(std::max<std::int64_t>(caret.Column, 0),
                                              lineEnd - lineStart)
                      : 0;
        const std::size_t from = lineStart + skip;
        const std::size_t at = folded.substr(from, lineEnd - from).find(pattern);
        if (at != View::npos) return from + at;
        if (lineEnd == folded.size()) return View::npos;
        lineStart = lineEnd + LineBreak.size();
    }
}

// The last occurrence of the folded pattern that ends at or before `end`, each line by
// itself; its character index, or npos.
template <typename View>
std::size_t FindBeforeIndex(View folded, std::size_t end, View pattern) {
    constexpr View LineBreak = LineBreakOf<View>();
    end = std::min(end, folded.size());
    for (;;) {
        // The line holding `end`: from after the CR LF before it.
        const std::size_t lineBreak = end == 0 ? View::npos : folded.rfind(LineBreak, end - 1);
        std::size_t lineStart = lineBreak == View::npos ? 0 : lineBreak + 2;
        // `end` inside a CR LF (between its two characters) ends the line before the CR.
        if (lineStart > end) {
            end = lineBreak;
            continue;
        }
        const std::size_t lineEnd = std::min(folded.find(LineBreak, lineStart), end);
        const std::size_t at = folded.substr(lineStart, lineEnd - lineStart).rfind(pattern);
        if (at != View::npos) return lineStart + at;
        if (lineBreak == View::npos) return View::npos;
        end = lineBreak;
    }
}

bool SelectFound(TextPane& memo, std::size_t start, std::size_t length) {
    if (start == std::string_view::npos) return false;
    memo.SetSelStart(static_cast<std::int64_t>(start));
    memo.SetSelLength(static_cast<std::int64_t>(length));
    return true;
}

}  // namespace

bool FindInMemo(TextPane& memo, std::string_view pattern) {
    memo.SetFocus();
    if (pattern.empty()) return false;
    const std::string folded = LowerCaseCyr(memo.Text());
    return SelectFound(memo,
                       FindFromCaret<std::string_view>(folded, memo.Caret(), LowerCaseCyr(pattern)),
                       pattern.size());
}

bool FindInMemoBack(TextPane& memo, std::string_view pattern) {
    memo.SetFocus();
    if (pattern.empty()) return false;
    const std::string folded = LowerCaseCyr(memo.Text());
    const auto end = static_cast<std::size_t>(std::max<std::int64_t>(memo.SelStart(), 0));
    return SelectFound(memo, FindBeforeIndex<std::string_view>(folded, end, LowerCaseCyr(pattern)),
                       pattern.size());
}

bool FindCharsInMemo(TextPane& memo, std::u32string_view pattern) {
    memo.SetFocus();
    if (pattern.empty()) return false;
    const std::u32string folded = FoldCase(memo.Chars());
    return SelectFound(memo,
                       FindFromCaret<std::u32string_view>(folded, memo.Caret(), FoldCase(pattern)),
                       pattern.size());
}

bool FindCharsInMemoBack(TextPane& memo, std::u32string_view pattern) {
    memo.SetFocus();
    if (pattern.empty()) return false;
    const std::u32string folded = FoldCase(memo.Chars());
    const auto end = static_cast<std::size_t>(std::max<std::int64_t>(memo.SelStart(), 0));
    return SelectFound(memo, FindBeforeIndex<std::u32string_view>(folded, end, FoldCase(pattern)),
                       pattern.size());
}

}  // namespace sorvel
