// Every mode's decoding and the pane's line model over arbitrary bytes: decoding is total,
// gives each character once with its first byte in order, never a surrogate, a NUL or a code
// past U+10FFFF; UTF-8 gives each well-formed character back as its own bytes; text pages cut
// anywhere give, one after another, exactly the whole file's characters; the pane's UTF-8
// holds no control character but CR, LF and TAB. The line model, at a width the input
// chooses, breaks the text into rows that follow each other, fit the width unless one
// cluster is wider, and whose cells cover their columns once, a window of them as the whole.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "text/CodePageModes.h"
#include "text/CodePages.h"
#include "text/PaneGlyphs.h"
#include "text/PaneLayout.h"
#include "text/UnicodeChars.h"

namespace sorvel {
namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

void CheckChars(const DecodedText& text, std::int64_t first, std::int64_t end) {
    Require(text.Offsets.size() == text.Chars.size());
    for (std::size_t i = 0; i < text.Chars.size(); ++i) {
        const char32_t c = text.Chars[i];
        Require(c != 0 && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF));
        Require(text.Offsets[i] >= first && text.Offsets[i] < end);
        if (i > 0) Require(text.Offsets[i] >= text.Offsets[i - 1]);
    }
}

void CheckUtf8Bytes(std::string_view bytes, const DecodedText& text) {
    for (std::size_t i = 0; i < text.Chars.size(); ++i) {
        if (text.Chars[i] == 0xFFFD || text.Chars[i] == static_cast<unsigned char>('\x10'))
            continue;
        std::string own;
        AppendUtf8(own, text.Chars[i]);
        Require(bytes.substr(static_cast<std::size_t>(text.Offsets[i]), own.size()) == own);
    }
}

void CheckShownUtf8(const std::u32string& chars) {
    for (const bool breaks : {false, true}) {
        const std::u32string shown = DecodeUtf8(PaneTextUtf8(chars, breaks));
        for (const char32_t c : shown)
            Require(!((c < 0x20 && c != '\r' && c != '\n' && c != '\t') ||
                      (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) ||
                      (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F));
    }
}

// Pages cut at the input's points, each with the bytes either side it may read.
void CheckPages(CodePageMode mode, std::string_view bytes, std::size_t step) {
    const DecodedText whole = DecodeTextPage(mode, bytes, 0, true);
    const auto context = static_cast<std::size_t>(PageContextBytes(mode));
    DecodedText joined;
    for (std::size_t at = 0; at < bytes.size(); at += step) {
        const std::size_t from = at >= context ? at - context : 0;
        const std::string_view page = bytes.substr(at, step);
        const DecodedText part =
            DecodePageChars(mode, bytes.substr(from, at - from), page,
                            bytes.substr(std::min(bytes.size(), at + step), context),
                            static_cast<std::int64_t>(at));
        CheckChars(part, static_cast<std::int64_t>(at),
                   static_cast<std::int64_t>(at + page.size()));
        joined.Chars += part.Chars;
        joined.Offsets.insert(joined.Offsets.end(), part.Offsets.begin(), part.Offsets.end());
    }
    // The mark counts at the file's start only: the first page's own decoding holds it.
    if (mode == CodePageMode::Utf8 && bytes.starts_with("\xEF\xBB\xBF")) return;
    Require(joined.Chars == whole.Chars && joined.Offsets == whole.Offsets);
}

void CheckLayout(const std::u32string& chars, int columns) {
    PaneLayout layout;
    layout.SetText(chars);
    layout.SetColumns(columns);
    std::int64_t expectedStart = 0;
    for (std::int64_t r = 0; r < layout.RowCount(); ++r) {
        const PaneRow row = layout.Row(r);
        Require(row.Start >= expectedStart && row.Start <= row.End && row.End <= layout.Size());
        const std::vector<PaneCell> cells = layout.Cells(r);
        std::vector<bool> taken;
        for (const PaneCell& cell : cells) {
            Require(cell.Start >= row.Start && cell.End <= row.End && cell.Width >= 1);
            const auto last = static_cast<std::size_t>(cell.Column + cell.Width);
            if (taken.size() < last) taken.resize(last, false);
            for (auto k = static_cast<std::size_t>(cell.Column); k < last; ++k) {
                Require(!taken[k]);
                taken[k] = true;
            }
        }
        Require(std::all_of(taken.begin(), taken.end(), [](bool t) { return t; }));
        // Wider than the row only as one cluster, or as spaces hanging past the edge.
        if (columns > 0 && static_cast<int>(taken.size()) > columns && cells.size() > 1) {
            const char32_t last = chars[static_cast<std::size_t>(cells.back().Start)];
            Require(last == ' ' || last == '\t');
        }
        // A window of the row (a third in) is what the whole row shows there.
        const auto from = static_cast<std::int64_t>(taken.size()) / 3 - 1;
        std::vector<PaneCell> expected;
        for (const PaneCell& cell : cells)
            if (cell.Column < from + 9 && cell.Column + cell.Width > from) expected.push_back(cell);
        const std::vector<PaneCell> window = layout.Cells(r, from, from + 9);
        Require(std::equal(window.begin(), window.end(), expected.begin(), expected.end(),
                           [](const PaneCell& a, const PaneCell& b) {
                               return a.Start == b.Start && a.End == b.End &&
                                      a.Column == b.Column && a.Width == b.Width &&
                                      a.RightToLeft == b.RightToLeft;
                           }));
        expectedStart = row.End;
        const std::int64_t caret = layout.IndexAtColumn(r, static_cast<double>(columns) / 2);
        Require(caret >= row.Start && caret <= row.End);
    }
    // A step on and a step back come home from where a caret may stand.
    for (std::int64_t i = 0; i < layout.Size(); i += 7) {
        const std::int64_t next = layout.Next(i);
        Require(next > i);
        Require(layout.Normalized(i) != i || layout.Previous(next) == i);
    }
}

}  // namespace
}  // namespace sorvel

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sorvel;
    if (size < 2) return 0;
    const std::size_t step = data[0] % 61 + 1;
    const int columns = data[1] % 40;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
    const auto end = static_cast<std::int64_t>(bytes.size());
    for (const CodePageMode mode : CodePageModes) {
        const DecodedText whole = DecodeWholeFile(mode, bytes, true);
        CheckChars(whole, 0, std::max<std::int64_t>(end, 1));
        DecodedText decoded;
        CodecOf(mode).Decode(bytes, true, true, decoded);
        CheckChars(decoded, 0, std::max<std::int64_t>(end, 1));
        if (mode == CodePageMode::Utf8) CheckUtf8Bytes(bytes, decoded);
        CheckShownUtf8(decoded.Chars);
        CheckPages(mode, bytes, step);
        CheckLayout(decoded.Chars, columns);
        for (const char32_t c : decoded.Chars) Require(FoldCase(FoldCase(c)) == FoldCase(c));
    }
    return 0;
}
