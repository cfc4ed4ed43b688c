#include "text/PaneLayout.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <tuple>

#include "text/UnicodeChars.h"

namespace sorvel {

namespace {
constexpr std::u32string_view LineBreak = U"\r\n";
// A row map marks every so many clusters; maps of more rows than this are dropped at once.
constexpr std::int64_t MarkClusters = 64;
constexpr std::size_t MaxRowMaps = 1024;
// Characters of a row below which its windows are cut from all its cells, walked at once.
constexpr std::int64_t ShortRow = 256;

// Columns between two stretches of a row walked for one window, below which they are walked
// as one: more than any cell is wide, so that no cell is in both.
constexpr std::int64_t StretchGap = 64;
}  // namespace

void PaneLayout::SetText(std::u32string_view text) {
    text_.assign(text);
    loneLfBreaks_ = true;
    linesCurrent_ = rowsCurrent_ = false;
}

void PaneLayout::SetRows(std::u32string_view rows) {
    text_.assign(rows);
    loneLfBreaks_ = false;
    linesCurrent_ = rowsCurrent_ = false;
}

void PaneLayout::AppendLine(std::u32string_view line) {
    if (!text_.empty() && !std::u32string_view(text_).ends_with(LineBreak)) text_ += LineBreak;
    text_ += line;
    text_ += LineBreak;
    loneLfBreaks_ = false;
    linesCurrent_ = rowsCurrent_ = false;
}

void PaneLayout::IndexLines() const {
    if (linesCurrent_) return;
    lineStarts_.assign(1, 0);
    for (std::size_t at = text_.find(LineBreak); at != std::u32string::npos;
         at = text_.find(LineBreak, at + 2))
        lineStarts_.push_back(static_cast<std::int64_t>(at + 2));
    linesCurrent_ = true;
}

std::int64_t PaneLayout::LineCount() const {
    if (text_.empty()) return 0;
    IndexLines();
    const auto starts = static_cast<std::int64_t>(lineStarts_.size());
    // The empty piece after a closing CR LF is not a line of its own.
    return std::u32string_view(text_).ends_with(LineBreak) ? starts - 1 : starts;
}

std::int64_t PaneLayout::LineStart(std::int64_t line) const {
    IndexLines();
    if (line <= 0) return 0;
    if (line >= static_cast<std::int64_t>(lineStarts_.size())) return Size();
    return lineStarts_[static_cast<std::size_t>(line)];
}

std::u32string PaneLayout::LineText(std::int64_t line) const {
    if (line < 0 || line >= LineCount()) return {};
    const std::int64_t start = LineStart(line);
    const std::int64_t end =
        line + 1 < static_cast<std::int64_t>(lineStarts_.size()) ? LineStart(line + 1) - 2 : Size();
    return text_.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

CaretPos PaneLayout::PosOf(std::int64_t index) const {
    IndexLines();
    const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), index);
    const auto line = std::max<std::int64_t>(0, after - lineStarts_.begin() - 1);
    return {line, index - lineStarts_[static_cast<std::size_t>(line)]};
}

int PaneLayout::ColumnsAt(std::int64_t index, std::int64_t column) const {
    const char32_t c = text_[static_cast<std::size_t>(index)];
    if (c == '\t') return static_cast<int>(TabStopColumns - column % TabStopColumns);
    return CharColumns(c);
}

bool PaneLayout::IsMarkAt(std::int64_t index) const {
    return index >= 0 && index < Size() && CharColumns(text_[static_cast<std::size_t>(index)]) == 0;
}

std::int64_t PaneLayout::Normalized(std::int64_t index) const {
    index = std::clamp<std::int64_t>(index, 0, Size());
    const auto at = static_cast<std::size_t>(index);
    if (index > 0 && text_.compare(at - 1, 2, LineBreak) == 0) return index - 1;
    while (index > 0 && IsMarkAt(index) && text_[static_cast<std::size_t>(index) - 1] != '\n')
        --index;
    return index;
}

std::int64_t PaneLayout::Previous(std::int64_t index) const {
    if (index <= 0) return 0;
    return Normalized(index - 1);
}

std::int64_t PaneLayout::Next(std::int64_t index) const {
    if (index >= Size()) return Size();
    const auto at = static_cast<std::size_t>(index);
    if (text_.compare(at, 2, LineBreak) == 0) return index + 2;
    ++index;
    // Marks after a line break have no base before them: each stands by itself there.
    if (text_[at] == '\n') return index;
    while (IsMarkAt(index)) ++index;
    return index;
}

void PaneLayout::SetColumns(int columns) {
    columns = std::max(columns, 0);
    if (columns == columns_) return;
    columns_ = columns;
    rowsCurrent_ = false;
}

void PaneLayout::SetWrapIndent(int columns) {
    columns = std::max(columns, 0);
    if (columns == wrapIndent_) return;
    wrapIndent_ = columns;
    rowsCurrent_ = false;
}

// A segment is a run of characters between line breaks (CR LF or lone LF). Each row is
// walked once: the walk that finds where it stops fitting also keeps the width of what
// fits and of the row through its last space, so no row is measured again.
// Characters a column wide each, neither a TAB nor a mark nor a wide one, as most texts are:
// a test the compiler makes on many characters at a time.
bool PaneLayout::AllNarrow(std::int64_t start, std::int64_t end) const {
    const char32_t* chars = text_.data();
    std::int32_t other = 0;
    for (std::int64_t i = start; i < end; ++i) {
        const auto c = static_cast<std::int32_t>(chars[i]);  // a code point fits
        other |= static_cast<std::int32_t>(c >= 0x300) | static_cast<std::int32_t>(c == '\t');
    }
    return other == 0;
}

void PaneLayout::BreakSegment(std::int64_t start, std::int64_t end) const {
    const auto at = [this](std::int64_t index) { return text_[static_cast<std::size_t>(index)]; };
    if (columns_ == 0 && AllNarrow(start, end)) {
        // Not wrapped: one row, as wide as it is long.
        rows_.push_back({start, end});
        longestRow_ = std::max(longestRow_, end - start);
        return;
    }
    for (std::int64_t row = start;;) {
        // A later row of the line starts after the indent, in what is left of the width.
        const std::int64_t indent = row == start ? 0 : std::min(wrapIndent_, columns_ - 1);
        const std::int64_t fits = columns_ - indent;
        std::int64_t columns = 0;
        std::int64_t space = row;  // the row's last space after its first character, if any
        std::int64_t spaceColumns = 0;
        std::int64_t rowEnd = row;
        // The indent's columns of a line's first row are its lead (the line view's margin),
        // where the line does not break.
        const std::int64_t firstSpace =
            row == start ? std::max(row + 1, start + wrapIndent_) : row + 1;
        const bool narrow = columns_ > 0 && AllNarrow(row, std::min(end, row + fits + 1));
        if (narrow) {
            // Each character a column, the one after the row's last too: as many as fit.
            rowEnd = std::min(end, row + fits);
            columns = rowEnd - row;
            for (std::int64_t i = rowEnd - 1; i >= firstSpace; --i) {
                if (at(i) != ' ') continue;
                space = i;
                spaceColumns = i - row + 1;
                break;
            }
        }
        for (; !narrow && rowEnd < end; ++rowEnd) {
            // A mark that begins a row has no base there: it shows in a cell of its own.
            const int width = std::max(ColumnsAt(rowEnd, columns), rowEnd == row ? 1 : 0);
            if (columns_ > 0 && columns + width > fits) break;
            columns += width;
            if (rowEnd >= firstSpace && at(rowEnd) == ' ') {
                space = rowEnd;
                spaceColumns = columns;
            }
        }
        if (rowEnd < end && at(rowEnd) == ' ') {
            // Spaces at the edge hang past it, as in any editor, and the next row starts
            // with the next word.
            for (; rowEnd < end && at(rowEnd) == ' '; ++rowEnd) ++columns;
        } else if (rowEnd < end && space > row) {
            rowEnd = space + 1;
            columns = spaceColumns;
        } else if (rowEnd < end) {
            // A word longer than the row is cut, before the cluster that does not fit, and
            // a character wider than the row has a row of its own. Marks take no columns.
            while (rowEnd > row + 1 && IsMarkAt(rowEnd)) --rowEnd;
            if (rowEnd == row) {
                ++rowEnd;
                columns = std::max(ColumnsAt(row, 0), 1);
            }
            while (IsMarkAt(rowEnd)) ++rowEnd;
        }
        rows_.push_back({row, rowEnd});
        longestRow_ = std::max(longestRow_, indent + columns);
        // A last character wider than the row took a row of its own.
        if (rowEnd >= end) return;
        row = rowEnd;
    }
}

void PaneLayout::BreakRows() const {
    if (rowsCurrent_) return;
    IndexLines();
    rows_.clear();
    rowMaps_.clear();
    longestRow_ = 0;
    for (std::size_t line = 0; line < lineStarts_.size(); ++line) {
        const std::int64_t lineEnd =
            line + 1 < lineStarts_.size() ? lineStarts_[line + 1] - 2 : Size();
        std::int64_t segment = lineStarts_[line];
        for (std::int64_t i = segment; loneLfBreaks_ && i < lineEnd; ++i) {
            if (text_[static_cast<std::size_t>(i)] != '\n') continue;
            BreakSegment(segment, i);
            segment = i + 1;
        }
        BreakSegment(segment, lineEnd);
    }
    rowsCurrent_ = true;
}

std::int64_t PaneLayout::RowCount() const {
    BreakRows();
    return static_cast<std::int64_t>(rows_.size());
}

PaneRow PaneLayout::Row(std::int64_t row) const {
    BreakRows();
    return rows_[static_cast<std::size_t>(std::clamp<std::int64_t>(row, 0, RowCount() - 1))];
}

std::int64_t PaneLayout::RowOf(std::int64_t index) const {
    BreakRows();
    const auto after =
        std::upper_bound(rows_.begin(), rows_.end(), index,
                         [](std::int64_t i, const PaneRow& r) { return i < r.Start; });
    return std::max<std::int64_t>(0, after - rows_.begin() - 1);
}

std::int64_t PaneLayout::LongestRow() const {
    BreakRows();
    return longestRow_;
}

bool PaneLayout::IsWrappedRow(std::int64_t row) const {
    BreakRows();
    return row > 0 && row < RowCount() &&
           rows_[static_cast<std::size_t>(row) - 1].End ==
               rows_[static_cast<std::size_t>(row)].Start;
}

std::int64_t PaneLayout::RowIndent(std::int64_t row) const {
    return IsWrappedRow(row) ? std::min(wrapIndent_, columns_ - 1) : 0;
}

PaneCell PaneLayout::ClusterAt(std::int64_t index, std::int64_t column, std::int64_t end) const {
    // A mark with no base shows in a cell.
    PaneCell cell{index, index + 1, column, std::max(ColumnsAt(index, column), 1), false};
    while (cell.End < end && IsMarkAt(cell.End)) ++cell.End;
    return cell;
}

// The whole row, walked as its definition reads; the windows of a row below are checked
// against it.
std::vector<PaneCell> PaneLayout::Cells(std::int64_t row) const {
    const PaneRow shown = Row(row);
    std::vector<PaneCell> cells;
    cells.reserve(static_cast<std::size_t>(shown.Length()));
    for (std::int64_t i = shown.Start, column = 0; i < shown.End;) {
        cells.push_back(ClusterAt(i, column, shown.End));
        column += cells.back().Width;
        i = cells.back().End;
    }
    // Right-to-left runs: from a strong right-to-left character to the last one before a
    // strong character of the other direction, the neutrals between them included.
    const auto charOf = [this](const PaneCell& cell) {
        return text_[static_cast<std::size_t>(cell.Start)];
    };
    for (std::size_t first = 0; first < cells.size(); ++first) {
        if (!IsRightToLeft(charOf(cells[first]))) continue;
        std::size_t last = first;
        for (std::size_t k = first + 1; k < cells.size(); ++k) {
            const char32_t c = charOf(cells[k]);
            if (IsRightToLeft(c))
                last = k;
            else if (!IsBidiNeutral(c))
                break;
        }
        const std::int64_t left = cells[first].Column;
        const std::int64_t right = cells[last].Column + cells[last].Width;
        for (std::size_t k = first; k <= last; ++k) {
            cells[k].Column = left + right - cells[k].Column - cells[k].Width;
            cells[k].RightToLeft = true;
        }
        first = last;
    }
    // A TAB's stops are its row's own; the indent moves them all.
    if (const std::int64_t indent = RowIndent(row); indent > 0)
        for (PaneCell& cell : cells) cell.Column += indent;
    return cells;
}

// The walk finds the runs as Cells does: from a strong right-to-left character to the last
// one before a strong character of the other direction.
const PaneLayout::RowMap& PaneLayout::MapOf(std::int64_t row, std::int64_t column,
                                            std::int64_t index) const {
    const PaneRow shown = Row(row);  // first: rows laid out anew drop their maps
    if (rowMaps_.size() >= MaxRowMaps && !rowMaps_.contains(row)) rowMaps_.clear();
    RowMap& map = rowMaps_.try_emplace(row).first->second;
    if (map.Clusters == 0) map.Index = shown.Start;
    while (map.Index < shown.End && (map.Open || map.Column < column || map.Index <= index)) {
        if (map.Clusters++ % MarkClusters == 0) map.Marks.emplace_back(map.Index, map.Column);
        const PaneCell cell = ClusterAt(map.Index, map.Column, shown.End);
        const char32_t c = text_[static_cast<std::size_t>(cell.Start)];
        if (IsRightToLeft(c)) {
            if (!map.Open) map.Open = RowRun{cell.Start, 0, cell.Column, 0};
            map.Open->End = cell.End;
            map.Open->Right = cell.Column + cell.Width;
        } else if (map.Open && !IsBidiNeutral(c)) {
            map.Runs.push_back(*map.Open);
            map.Open.reset();
        }
        map.Index = cell.End;
        map.Column += cell.Width;
    }
    if (map.Index >= shown.End && map.Open) {
        map.Runs.push_back(*map.Open);
        map.Open.reset();
    }
    return map;
}

template <class Visit>
void PaneLayout::WalkCells(std::int64_t row, const RowMap& map, std::int64_t from, bool byIndex,
                           Visit&& visit) const {
    const auto mark = std::upper_bound(
        map.Marks.begin(), map.Marks.end(), from,
        [byIndex](std::int64_t value, const std::pair<std::int64_t, std::int64_t>& at) {
            return value < (byIndex ? at.first : at.second);
        });
    std::int64_t index = Row(row).Start, column = 0;
    if (mark != map.Marks.begin()) std::tie(index, column) = *std::prev(mark);
    auto run = std::upper_bound(map.Runs.begin(), map.Runs.end(), index,
                                [](std::int64_t i, const RowRun& r) { return i < r.End; });
    // No further than the map has walked: beyond it its runs are not known yet.
    while (index < map.Index) {
        PaneCell cell = ClusterAt(index, column, map.Index);
        const std::int64_t logical = column;
        index = cell.End;
        column += cell.Width;
        while (run != map.Runs.end() && run->End <= cell.Start) ++run;
        if (run != map.Runs.end() && run->Start <= cell.Start) {
            cell.Column = run->Left + run->Right - cell.Column - cell.Width;
            cell.RightToLeft = true;
        }
        if (!visit(cell, logical)) return;
    }
}

std::vector<PaneCell> PaneLayout::Cells(std::int64_t row, std::int64_t fromColumn,
                                        std::int64_t toColumn) const {
    const std::int64_t indent = RowIndent(row);
    const std::int64_t from = fromColumn - indent, to = toColumn - indent;
    std::vector<PaneCell> cells;
    if (from >= to) return cells;
    if (Row(row).Length() <= ShortRow) {
        // A row no wider than a view or two: its cells in one walk, no map kept.
        cells = Cells(row);
        std::erase_if(cells, [&](const PaneCell& cell) {
            return cell.Column >= toColumn || cell.Column + cell.Width <= fromColumn;
        });
        return cells;
    }
    const RowMap& map = MapOf(row, to, -1);
    cells.reserve(static_cast<std::size_t>(std::min(to - from, Row(row).Length())));
    const auto walk = [&](std::int64_t low, std::int64_t high) {
        WalkCells(row, map, low, false, [&](const PaneCell& cell, std::int64_t logical) {
            if (logical >= high) return false;
            if (logical + cell.Width > low && cell.Column < to && cell.Column + cell.Width > from)
                cells.push_back(cell);
            return true;
        });
    };
    const auto firstRun =
        std::upper_bound(map.Runs.begin(), map.Runs.end(), from,
                         [](std::int64_t c, const RowRun& r) { return c < r.Right; });
    if (firstRun == map.Runs.end() || firstRun->Left >= to) {
        walk(from, to);  // no right-to-left run in the window: its cells in the text's order
    } else {
        // The columns walked: the window's own, and for each run drawn in it the mirror image
        // of the window in the run, where the clusters it draws there stand in the text.
        std::vector<std::pair<std::int64_t, std::int64_t>> stretches{{from, to}};
        for (auto run = firstRun; run != map.Runs.end() && run->Left < to; ++run)
            stretches.emplace_back(std::max(run->Left, run->Left + run->Right - to),
                                   std::min(run->Right, run->Left + run->Right - from));
        std::sort(stretches.begin(), stretches.end());
        std::vector<std::pair<std::int64_t, std::int64_t>> walked;
        for (const auto& stretch : stretches) {
            if (!walked.empty() && stretch.first <= walked.back().second + StretchGap)
                walked.back().second = std::max(walked.back().second, stretch.second);
            else
                walked.push_back(stretch);
        }
        for (const auto& stretch : walked) walk(stretch.first, stretch.second);
        if (walked.size() > 1)
            std::sort(cells.begin(), cells.end(),
                      [](const PaneCell& a, const PaneCell& b) { return a.Start < b.Start; });
    }
    for (PaneCell& cell : cells) cell.Column += indent;
    return cells;
}

std::optional<PaneCell> PaneLayout::CellHolding(std::int64_t index) const {
    const std::int64_t row = RowOf(index);
    std::optional<PaneCell> held;
    WalkCells(row, MapOf(row, 0, index), index, true, [&](const PaneCell& cell, std::int64_t) {
        if (cell.End <= index) return true;
        if (cell.Start <= index) {
            held = cell;
            held->Column += RowIndent(row);
        }
        return false;
    });
    return held;
}

std::int64_t PaneLayout::RowColumns(std::int64_t row) const {
    const std::int64_t columns = MapOf(row, std::numeric_limits<std::int64_t>::max(), -1).Column;
    return columns > 0 ? columns + RowIndent(row) : 0;
}

double PaneLayout::CaretColumn(std::int64_t index) const {
    const std::int64_t row = RowOf(index);
    const PaneRow shown = Row(row);
    // The first cell from the caret on; past the last, the last cell's end.
    std::int64_t first = index;
    while (first > shown.Start && first < shown.End && IsMarkAt(first)) ++first;
    std::optional<PaneCell> last;
    bool found = false;
    WalkCells(row, MapOf(row, 0, first), index, true, [&](const PaneCell& cell, std::int64_t) {
        last = cell;
        found = cell.Start >= index;
        return !found;
    });
    if (!last) return 0.0;
    const std::int64_t indent = RowIndent(row);
    if (!found) return static_cast<double>(last->Column + last->Width + indent);
    return static_cast<double>((last->RightToLeft ? last->Column + last->Width : last->Column) +
                               indent);
}

std::int64_t PaneLayout::IndexAtColumn(std::int64_t row, double column) const {
    // The cells cover the row's columns without a gap, whatever their order.
    if (column < static_cast<double>(RowIndent(row))) return Row(row).Start;
    if (!(column < 1e15)) return Row(row).End;  // far past any row (or not a number)
    const auto at = static_cast<std::int64_t>(std::floor(column));
    for (const PaneCell& cell : Cells(row, at, at + 1)) {
        const auto left = static_cast<double>(cell.Column);
        if (column < left || column >= left + cell.Width) continue;
        return (column < left + cell.Width / 2.0) != cell.RightToLeft ? cell.Start : cell.End;
    }
    return Row(row).End;
}

}  // namespace sorvel
