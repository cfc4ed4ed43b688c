#pragma once
// What each row of the pane's viewport shows, kept from one change to the next, so that a
// change repaints only the rows whose look it changed, and a page moved by whole rows (Down
// on a hex page, the view scrolled a row) moves the rows already drawn instead of drawing
// them again, as a terminal does.
// A row's look is its characters and their indent, the part of them selected, whether its line
// break is selected, and where the caret stands in it: nothing else of the text is drawn in a row.
// Threading: plain data.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sorvel {

// A row up to this long is kept as its characters, so that it is found again in another
// text (a page moved by rows); a longer one (a long line unwrapped) by where it lies in the
// text of one revision, which costs nothing however long the row.
inline constexpr std::size_t HeldRowChars = 4096;

struct ShownRow {
    std::u32string Chars;  // a row up to HeldRowChars
    std::size_t Hash = 0;  // of Chars, compared first
    // A longer row's first index, length and the revision of the text it lies in (all 0 for
    // a held one): the same characters only in the same text, else taken for changed.
    std::int64_t Start = 0;
    std::int64_t Length = 0;
    std::uint64_t Revision = 0;
    std::int64_t Indent = 0;  // the columns left blank before them (a wrapped line's margin)
    // The selection from the row's start, held to [0, size]: two selections that select the
    // same cells are equal here once nothing of the row is selected.
    std::int64_t SelFrom = 0;
    std::int64_t SelTo = 0;
    bool BreakSelected = false;  // the line break after the row, shown as a selected cell
    double CaretX = -1;          // where the caret is drawn, in pixels; -1: not in this row
    // The columns its cells take, its indent counted: beyond them (and the cells a caret or a
    // selected break takes after them) it draws nothing but the background. -1: not known.
    std::int64_t Columns = -1;

    ShownRow() = default;
    // `chars` lie at `start` in the text of `revision`.
    ShownRow(std::u32string_view chars, std::int64_t start, std::uint64_t revision,
             std::int64_t indent, std::int64_t selFrom, std::int64_t selTo, bool breakSelected,
             double caretX);
    // The same characters and selection: the row looks the same but for the caret.
    bool SameText(const ShownRow& other) const;
    bool operator==(const ShownRow& other) const {
        return SameText(other) && CaretX == other.CaretX;
    }
};

// The shift by which the rows of `now` are best found in `before`: now[i] shows what
// before[i + shift] did, for the most rows (caret aside); 0 when no shift matches more rows
// than none does. Both hold the rows of the same viewport.
int BestShift(const std::vector<ShownRow>& before, const std::vector<ShownRow>& now);

// `rows` moved by `shift` as the pixels are: row i gets row i + shift; a row moved in from
// outside is unknown (a row nothing equals).
std::vector<ShownRow> Shifted(std::vector<ShownRow> rows, int shift);

}  // namespace sorvel
