#include "text/PaneLayout.h"

#include <algorithm>

#include "text/UnicodeChars.h"

namespace sorvel {

namespace {
constexpr std::u32string_view LineBreak = U"\r\n";
}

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
void PaneLayout::BreakSegment(std::int64_t start, std::int64_t end) const {
    const auto at = [this](std::int64_t index) { return text_[static_cast<std::size_t>(index)]; };
    for (std::int64_t row = start;;) {
        // A later row of the line starts after the indent, in what is left of the width.
        const std::int64_t indent = row == start ? 0 : std::min(wrapIndent_, columns_ - 1);
        const std::int64_t fits = columns_ - indent;
        std::int64_t columns = 0;
        std::int64_t space = row;  // the row's last space after its first character, if any
        std::int64_t spaceColumns = 0;
        std::int64_t rowEnd = row;
        for (; rowEnd < end; ++rowEnd) {
            // A mark that begins a row has no base there: it shows in a cell of its own.
            const int width = std::max(ColumnsAt(rowEnd, columns), rowEnd == row ? 1 : 0);
            if (columns_ > 0 && columns + width > fits) break;
            columns += width;
            // The indent's columns of a line's first row are its lead (the line view's
            // margin), where the line does not break.
            if (rowEnd > row && at(rowEnd) == ' ' &&
                (row != start || rowEnd >= start + wrapIndent_)) {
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

std::vector<PaneCell> PaneLayout::Cells(std::int64_t row) const {
    const PaneRow shown = Row(row);
    std::vector<PaneCell> cells;
    cells.reserve(static_cast<std::size_t>(shown.Length()));
    std::int64_t column = 0;
    for (std::int64_t i = shown.Start; i < shown.End;) {
        PaneCell cell{i, i + 1, column, ColumnsAt(i, column), false};
        while (cell.End < shown.End && IsMarkAt(cell.End)) ++cell.End;
        cell.Width = std::max(cell.Width, 1);  // a mark with no base shows in a cell
        column += cell.Width;
        i = cell.End;
        cells.push_back(cell);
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

double PaneLayout::CaretColumn(std::int64_t index) const {
    const std::vector<PaneCell> cells = Cells(RowOf(index));
    for (const PaneCell& cell : cells) {
        if (cell.Start < index) continue;
        return static_cast<double>(cell.RightToLeft ? cell.Column + cell.Width : cell.Column);
    }
    return cells.empty() ? 0.0 : static_cast<double>(cells.back().Column + cells.back().Width);
}

std::int64_t PaneLayout::IndexAtColumn(std::int64_t row, double column) const {
    // The cells cover the row's columns without a gap, whatever their order.
    if (column < static_cast<double>(RowIndent(row))) return Row(row).Start;
    for (const PaneCell& cell : Cells(row)) {
        const auto left = static_cast<double>(cell.Column);
        if (column < left || column >= left + cell.Width) continue;
        return (column < left + cell.Width / 2.0) != cell.RightToLeft ? cell.Start : cell.End;
    }
    return Row(row).End;
}

}  // namespace sorvel
