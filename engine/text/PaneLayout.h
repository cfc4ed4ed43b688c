#pragma once
// The text pane's line model, held by both panes: the characters as set, where each CR LF line
// starts, and how the lines break into the rows on screen. A row ends at a lone LF (drawn as a line
// break, yet one character of its line) and, when wrapping, at the pane's width: after a
// run of spaces where one fits, inside a word longer than the row otherwise. The font is
// fixed-pitch: each character takes its columns of the grid (CharColumns: a combining mark
// none, a wide character two; a TAB runs to the next stop of every 8 columns of its row), so
// breaking is arithmetic. A base and its combining marks are one cluster, never split by a
// row's end or a caret step. A right-to-left run of a row shows in reading order: its cells
// are laid out from its right end.
// Rows appended one by one are a dump's rows (hex pages): a lone LF in them is a character
// like any other, shown by its glyph, so that the columns stay in line.
// Threading: requires external synchronization (plain data; the pane uses it on the GUI
// thread only).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "text/TextPane.h"

namespace sorvel {

// One row on screen: characters [Start, End) are drawn; the next row starts at End (the
// row was wrapped), End + 1 (a lone LF) or End + 2 (CR LF).
struct PaneRow {
    std::int64_t Start = 0;
    std::int64_t End = 0;
    std::int64_t Length() const { return End - Start; }
};

// One cluster on screen (a character and the combining marks that follow it): characters
// [Start, End), drawn in Width columns from Column of its row (where a right-to-left run
// puts it); RightToLeft for the clusters of such a run.
struct PaneCell {
    std::int64_t Start = 0;
    std::int64_t End = 0;
    std::int64_t Column = 0;
    int Width = 1;
    bool RightToLeft = false;
};

inline constexpr int TabStopColumns = 8;

class PaneLayout {
public:
    void SetText(std::u32string_view text);
    // As TextPane::SetRows: the whole text in one step, its lone LFs breaking no row.
    void SetRows(std::u32string_view rows);
    // As TextPane::AppendLine: the line always starts a line of its own and ends with CR LF.
    void AppendLine(std::u32string_view line);
    const std::u32string& Text() const { return text_; }
    bool LoneLfBreaks() const { return loneLfBreaks_; }
    std::int64_t Size() const { return static_cast<std::int64_t>(text_.size()); }

    std::int64_t LineCount() const;
    std::u32string LineText(std::int64_t line) const;
    std::int64_t LineStart(std::int64_t line) const;
    // Line and column of an index.
    CaretPos PosOf(std::int64_t index) const;
    // An index clamped to the text; one on the LF of a CR LF goes back to its line's end, one
    // on a combining mark back to its base.
    std::int64_t Normalized(std::int64_t index) const;
    // The index one character before or after, a CR LF and a cluster counting as one step.
    std::int64_t Previous(std::int64_t index) const;
    std::int64_t Next(std::int64_t index) const;

    // Characters a row holds when wrapping; 0 turns wrapping off.
    void SetColumns(int columns);
    int Columns() const { return columns_; }
    // Columns left blank before each later row of a wrapped line (the line view's margin), so
    // that its text goes on under the first row's; as many fewer columns of text it holds.
    // As many characters at the start of a line are its lead: no row breaks at a space there.
    void SetWrapIndent(int columns);
    int WrapIndent() const { return wrapIndent_; }
    // Always at least one row: an empty text, and the end after a closing CR LF, have one.
    std::int64_t RowCount() const;
    PaneRow Row(std::int64_t row) const;
    // The row whose caret position `index` is: at a wrap, the start of the later row.
    std::int64_t RowOf(std::int64_t index) const;
    // Columns of the widest row.
    std::int64_t LongestRow() const;
    // Whether a row goes on a line wrapped above it, and the column its text starts at.
    bool IsWrappedRow(std::int64_t row) const;
    std::int64_t RowIndent(std::int64_t row) const;
    // The clusters of a row in the text's order, each where it is drawn.
    std::vector<PaneCell> Cells(std::int64_t row) const;
    // The same cells, only those drawn in columns [fromColumn, toColumn) of the row (its indent
    // counted): what a view of a row far wider than itself shows, found without walking the
    // row's other characters once they have been walked.
    std::vector<PaneCell> Cells(std::int64_t row, std::int64_t fromColumn,
                                std::int64_t toColumn) const;
    // The cell that holds the character at `index`, as Cells gives it; none at a row's end.
    std::optional<PaneCell> CellHolding(std::int64_t index) const;
    // The columns a row's cells take, its indent counted (0 for an empty row).
    std::int64_t RowColumns(std::int64_t row) const;
    // The column where the caret at `index` stands in its row (a right-to-left cluster's caret
    // at its right edge), and the caret index nearest to a column of a row (in cells of 1).
    double CaretColumn(std::int64_t index) const;
    std::int64_t IndexAtColumn(std::int64_t row, double column) const;

private:
    void IndexLines() const;
    void BreakRows() const;
    void BreakSegment(std::int64_t start, std::int64_t end) const;
    bool AllNarrow(std::int64_t start, std::int64_t end) const;
    // Columns of the character at `index` when it stands at `column` of its row.
    int ColumnsAt(std::int64_t index, std::int64_t column) const;
    bool IsMarkAt(std::int64_t index) const;
    // The cluster starting at `index` of a row ending at `end`, at `column` (before any
    // reordering of a right-to-left run).
    PaneCell ClusterAt(std::int64_t index, std::int64_t column, std::int64_t end) const;

    // What a walk of a row found, kept until the rows change, so that a row is walked once
    // however often its cells far from its start are asked for: every so many clusters, where
    // one starts and its column; the right-to-left runs, each with its columns [Left, Right).
    struct RowRun {
        std::int64_t Start = 0, End = 0, Left = 0, Right = 0;
    };
    struct RowMap {
        std::vector<std::pair<std::int64_t, std::int64_t>> Marks;  // (index, column)
        std::vector<RowRun> Runs;
        // Where the walk stands, and the run it is in, if any.
        std::int64_t Index = 0, Column = 0, Clusters = 0;
        std::optional<RowRun> Open;
    };
    // The row's map, walked on at least past `index` and to `column`, out of any run.
    const RowMap& MapOf(std::int64_t row, std::int64_t column, std::int64_t index) const;
    // The clusters of a row from its map's last mark at or before `from` (by index when
    // `byIndex`, else by column), each with its drawn column (without the indent), until
    // `visit` returns false.
    template <class Visit>
    void WalkCells(std::int64_t row, const RowMap& map, std::int64_t from, bool byIndex,
                   Visit&& visit) const;

    std::u32string text_;
    int columns_ = 0;
    int wrapIndent_ = 0;
    // Built when first asked for after a change.
    bool loneLfBreaks_ = true;  // text set in one assignment, not appended rows
    mutable bool linesCurrent_ = false;
    mutable bool rowsCurrent_ = false;
    mutable std::vector<std::int64_t> lineStarts_;  // with the end after a closing CR LF
    mutable std::vector<PaneRow> rows_;
    mutable std::int64_t longestRow_ = 0;
    mutable std::unordered_map<std::int64_t, RowMap> rowMaps_;
};

}  // namespace sorvel
