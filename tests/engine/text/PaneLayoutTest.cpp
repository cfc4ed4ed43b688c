// The pane's rows without a widget: where lines break on screen, wrapped and not.
#include <gtest/gtest.h>

#include "text/CodePages.h"
#include "text/PaneLayout.h"
#include "text/UnicodeChars.h"

namespace sorvel {
namespace {

std::vector<std::string> Rows(const PaneLayout& layout) {
    std::vector<std::string> rows;
    for (std::int64_t row = 0; row < layout.RowCount(); ++row) {
        const PaneRow shown = layout.Row(row);
        rows.push_back(To1251(layout.Text().substr(static_cast<std::size_t>(shown.Start),
                                                   static_cast<std::size_t>(shown.Length()))));
    }
    return rows;
}

TEST(PaneLayout, BreaksRowsAtLineEndsLoneLfsAndTheWidth) {
    const struct {
        int columns;  // 0: not wrapped
        std::string text;
        std::vector<std::string> rows;
    } cases[] = {
        {0, "", {""}},
        {0, "abc def\r\nx", {"abc def", "x"}},
        {0, "a\r\n", {"a", ""}},                      // the end after a closing CR LF
        {0, "a\nb\r\n\nc\r", {"a", "b", "", "c\r"}},  // a lone LF breaks, a lone CR does not
        {5, "abc def ghi", {"abc ", "def ", "ghi"}},  // at word boundaries
        {4, "abcdefghij", {"abcd", "efgh", "ij"}},    // inside a word longer than a row
        {4, "ab cdefgh", {"ab ", "cdef", "gh"}},
        {3, "abc   de", {"abc   ", "de"}},  // spaces at the edge hang past it
        {3, "ab    ", {"ab    "}},
        {3, "abc", {"abc"}},
        {3, "abc def", {"abc ", "def"}},
        {3, "abcdef\ngh", {"abc", "def", "gh"}},
        {1, "ab\r\nc", {"a", "b", "c"}},
        // Breaks found far into a text, a CR LF across two blocks of 16 of the search for them.
        {0,
         "abcdefghijklmno\r\n0123456789abcdefghijklmnop\nq\r",
         {"abcdefghijklmno", "0123456789abcdefghijklmnop", "q\r"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text) + " in " + std::to_string(c.columns));
        PaneLayout layout;
        layout.SetText(From1251(c.text));
        layout.SetColumns(c.columns);
        EXPECT_EQ(Rows(layout), c.rows);
    }
}

TEST(PaneLayout, RowsFollowChangesOfTextAndWidth) {
    PaneLayout layout;
    layout.SetText(U"abc def");
    layout.SetColumns(4);
    EXPECT_EQ(layout.RowCount(), 2);
    layout.SetColumns(0);
    EXPECT_EQ(layout.RowCount(), 1);
    layout.AppendLine(U"x\ny");  // a dump's row: its LF is a character, not a break
    EXPECT_EQ(Rows(layout), (std::vector<std::string>{"abc def", "x\ny", ""}));
    EXPECT_EQ(layout.LongestRow(), 7);
}

// A caret index at a wrap is shown at the start of the later row; steps and clamping treat
// CR LF as one character, and an index on its LF falls back to the line's end.
TEST(PaneLayout, CaretIndexesAndSteps) {
    PaneLayout layout;
    layout.SetText(U"abc def\r\nx\ny");
    layout.SetColumns(5);
    EXPECT_EQ(layout.RowOf(3), 0);
    EXPECT_EQ(layout.RowOf(4), 1);  // "def" starts there
    EXPECT_EQ(layout.RowOf(7), 1);  // the CR: the end of "def"
    EXPECT_EQ(layout.RowOf(9), 2);
    EXPECT_EQ(layout.RowOf(10), 2);  // the lone LF: the end of "x"
    EXPECT_EQ(layout.RowOf(11), 3);
    EXPECT_EQ(layout.Next(7), 9);
    EXPECT_EQ(layout.Previous(9), 7);
    EXPECT_EQ(layout.Next(10), 11);
    EXPECT_EQ(layout.Normalized(8), 7);
    EXPECT_EQ(layout.Normalized(-3), 0);
    EXPECT_EQ(layout.Normalized(99), 12);
    EXPECT_EQ(layout.PosOf(11), (CaretPos{1, 2}));
}

std::vector<std::u32string> CharRows(const PaneLayout& layout) {
    std::vector<std::u32string> rows;
    for (std::int64_t row = 0; row < layout.RowCount(); ++row) {
        const PaneRow shown = layout.Row(row);
        rows.push_back(layout.Text().substr(static_cast<std::size_t>(shown.Start),
                                            static_cast<std::size_t>(shown.Length())));
    }
    return rows;
}

// Rows are measured in columns: a wide character takes two, a mark none (and stays with its
// base), a TAB runs to the next stop of 8.
TEST(PaneLayout, BreaksRowsByColumnsOfWideCharactersMarksAndTabs) {
    const struct {
        int columns;
        std::u32string text;
        std::vector<std::u32string> rows;
        std::int64_t longest;
    } cases[] = {
        {4, U"中文中文", {U"中文", U"中文"}, 4},
        {2, U"a中b", {U"a", U"中", U"b"}, 2},
        {1, U"中", {U"中"}, 2},  // wider than the row: a row of its own
        {3, U"abe\u0301\u0302d", {U"abe\u0301\u0302", U"d"}, 3},
        {2, U"abe\u0301", {U"ab", U"e\u0301"}, 2},  // the mark goes with its base
        {10, U"a\tbcdefghij", {U"a\tbc", U"defghij"}, 10},
        {0, U"a\tb\r\nabcdefgh\tx", {U"a\tb", U"abcdefgh\tx"}, 17},
        {3, U"😀 😀", {U"😀 ", U"😀"}, 3},
        {5, U"abc def ghi", {U"abc ", U"def ", U"ghi"}, 4},  // a row's width through its space
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(To1251(c.text) + " in " + std::to_string(c.columns));
        PaneLayout layout;
        layout.SetText(c.text);
        layout.SetColumns(c.columns);
        EXPECT_EQ(CharRows(layout), c.rows);
        EXPECT_EQ(layout.LongestRow(), c.longest);
    }
}

// A right-to-left run is laid out from its right end, the neutrals between its letters in
// it; the caret steps over a base and its marks at once and lands by columns.
TEST(PaneLayout, CellsStepsAndColumnsOfClustersAndRightToLeftRuns) {
    PaneLayout layout;
    layout.SetText(U"ab \u05D0\u05D1 \u05D2! cd");
    std::vector<std::pair<std::int64_t, bool>> columns;
    for (const PaneCell& cell : layout.Cells(0))
        columns.emplace_back(cell.Column, cell.RightToLeft);
    const std::vector<std::pair<std::int64_t, bool>> expected = {
        {0, false}, {1, false}, {2, false}, {6, true},  {5, true},  {4, true},
        {3, true},  {7, false}, {8, false}, {9, false}, {10, false}};
    EXPECT_EQ(columns, expected);

    layout.SetText(U"e\u0301\u0302\u4E2Dx");
    EXPECT_EQ(layout.Next(0), 3);
    EXPECT_EQ(layout.Previous(3), 0);
    EXPECT_EQ(layout.Normalized(2), 0);
    EXPECT_EQ(layout.Next(3), 4);
    EXPECT_EQ(layout.Cells(0).size(), 3u);
    EXPECT_EQ(layout.CaretColumn(4), 3.0);  // after the wide character
    EXPECT_EQ(layout.IndexAtColumn(0, 1.4), 3);
    EXPECT_EQ(layout.IndexAtColumn(0, 2.5), 4);
    EXPECT_EQ(layout.IndexAtColumn(0, 0.7), 3);  // never between a base and its marks
    EXPECT_EQ(layout.IndexAtColumn(0, 9.0), 5);

    // Marks with no base (after a line break) stand in a cell of their own, together.
    layout.SetText(U"a\n\u0301\u0302b");
    layout.SetColumns(1);
    EXPECT_EQ(layout.Next(1), 2);
    EXPECT_EQ(layout.Next(2), 4);
    EXPECT_EQ(layout.Normalized(3), 2);
    EXPECT_EQ(layout.RowCount(), 3);
    EXPECT_EQ(layout.Row(1).End, 4);
}

// A wrap indent: a line's later rows start after it, in the width left, their cells (a TAB's
// stops too) moved by it; a click in it is the row's start; a line's first row is not moved,
// and does not break at a space of its lead (the margin).
TEST(PaneLayout, AWrapIndentStartsALinesLaterRowsAfterIt) {
    const struct {
        int columns, indent;
        std::u32string text;
        std::vector<std::u32string> rows;
        std::int64_t longest;
    } cases[] = {
        {10, 3, U"12 abcdefghijkl\r\n12 x", {U"12 abcdefg", U"hijkl", U"12 x"}, 10},
        {10, 4, U"ab cd ef gh ij\nk", {U"ab cd ef ", U"gh ij", U"k"}, 9},
        {10, 0, U"12 abcdefghijkl", {U"12 ", U"abcdefghij", U"kl"}, 10},
        {3, 8, U"abcdef", {U"abc", U"d", U"e", U"f"}, 3},  // at least a column of text
        {0, 4, U"abcdefghijkl", {U"abcdefghijkl"}, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8Of(c.text) + " in " + std::to_string(c.columns));
        PaneLayout layout;
        layout.SetText(c.text);
        layout.SetColumns(c.columns);
        layout.SetWrapIndent(c.indent);
        EXPECT_EQ(CharRows(layout), c.rows);
        EXPECT_EQ(layout.LongestRow(), c.longest);
    }

    PaneLayout layout;
    layout.SetText(U"1 abcdefghijkl\tz\r\n2 y");
    layout.SetColumns(12);
    layout.SetWrapIndent(2);
    ASSERT_EQ(CharRows(layout), (std::vector<std::u32string>{U"1 abcdefghij", U"kl\tz", U"2 y"}));
    EXPECT_FALSE(layout.IsWrappedRow(0));
    EXPECT_TRUE(layout.IsWrappedRow(1));
    EXPECT_FALSE(layout.IsWrappedRow(2));
    EXPECT_EQ(layout.Cells(0).front().Column, 0);
    EXPECT_EQ(layout.Cells(2).front().Column, 0);
    std::vector<std::pair<std::int64_t, int>> cells;
    for (const PaneCell& cell : layout.Cells(1)) cells.emplace_back(cell.Column, cell.Width);
    EXPECT_EQ(cells, (std::vector<std::pair<std::int64_t, int>>{{2, 1}, {3, 1}, {4, 6}, {10, 1}}));
    EXPECT_EQ(layout.IndexAtColumn(1, 0.5), layout.Row(1).Start);
    EXPECT_EQ(layout.IndexAtColumn(1, 2.2), layout.Row(1).Start);
    EXPECT_EQ(layout.IndexAtColumn(1, 3.2), layout.Row(1).Start + 1);
    EXPECT_EQ(layout.CaretColumn(layout.Row(1).Start + 1), 3.0);
}

// The cells of a window of a row, the caret's column, the cell under a column and the cell
// holding a character, found from a map of the row, are what the whole row's cells give:
// windows scrolled past TABs, wide characters and marks, and cut through right-to-left runs
// longer than a window, asked for in an order that makes the map walk on and look back.
TEST(PaneLayout, AWindowOfARowIsWhatTheWholeRowShowsThere) {
    const auto repeat = [](std::u32string_view piece, int times) {
        std::u32string text;
        for (int k = 0; k < times; ++k) text += piece;
        return text;
    };
    const struct {
        std::u32string text;
        int columns, indent;
    } cases[] = {
        {repeat(U"a\t\u4E2Db\u0301\u0302\t\U0001F600x", 40), 0, 0},
        {U"ab " + repeat(U"\u05D0\u05D1 ", 150) + U"cd " + repeat(U"\u05D2!\t", 60) + U"e", 0, 0},
        {repeat(U"\u05D0a\u4E2D", 200), 0, 0},
        {U"x\u05D0" + repeat(U" ", 200) + U"\u05D1" + repeat(U".", 150), 0, 0},
        {U"\u0301\u0302b\n\u0301" + repeat(U"\u05D3\u0301 \t", 50), 0, 0},
        {repeat(U"ab\u05D0\u05D1 c\t\u4E2D ", 60), 37, 5},
        {repeat(U"ab\u05D0\u05D1 c\t\u4E2D ", 120), 1000, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8Of(c.text.substr(0, 12)) + " in " + std::to_string(c.columns));
        PaneLayout layout;
        layout.SetText(c.text);
        layout.SetColumns(c.columns);
        layout.SetWrapIndent(c.indent);
        for (std::int64_t r = 0; r < layout.RowCount(); ++r) {
            const std::vector<PaneCell> all = layout.Cells(r);
            const std::int64_t width = layout.RowColumns(r);
            std::int64_t end = 0;
            for (const PaneCell& cell : all) end = std::max(end, cell.Column + cell.Width);
            ASSERT_EQ(width, end);
            // From the far end first, then back to the start, in steps that are no multiple
            // of a TAB's.
            std::vector<std::int64_t> froms;
            for (std::int64_t from = width + 2; from >= -3; from -= 13) froms.push_back(from);
            for (const std::int64_t span : {1, 7, 80}) {
                for (const std::int64_t from : froms) {
                    SCOPED_TRACE("row " + std::to_string(r) + " columns " + std::to_string(from) +
                                 " + " + std::to_string(span));
                    std::vector<PaneCell> expected;
                    for (const PaneCell& cell : all)
                        if (cell.Column < from + span && cell.Column + cell.Width > from)
                            expected.push_back(cell);
                    const std::vector<PaneCell> got = layout.Cells(r, from, from + span);
                    ASSERT_EQ(got.size(), expected.size());
                    for (std::size_t k = 0; k < got.size(); ++k) {
                        EXPECT_EQ(got[k].Start, expected[k].Start);
                        EXPECT_EQ(got[k].End, expected[k].End);
                        EXPECT_EQ(got[k].Column, expected[k].Column);
                        EXPECT_EQ(got[k].Width, expected[k].Width);
                        EXPECT_EQ(got[k].RightToLeft, expected[k].RightToLeft);
                    }
                    // Where a click at the window's left edge lands: by the whole row's cells.
                    const double at = static_cast<double>(from) + 0.3;
                    const auto landing = [&] {
                        if (at < static_cast<double>(layout.RowIndent(r)))
                            return layout.Row(r).Start;
                        for (const PaneCell& cell : all) {
                            const auto left = static_cast<double>(cell.Column);
                            if (at >= left && at < left + cell.Width)
                                return (at < left + cell.Width / 2.0) != cell.RightToLeft
                                           ? cell.Start
                                           : cell.End;
                        }
                        return layout.Row(r).End;
                    };
                    EXPECT_EQ(layout.IndexAtColumn(r, at), landing());
                }
            }
            const PaneRow row = layout.Row(r);
            for (std::int64_t index = row.End; index >= row.Start; index -= 3) {
                SCOPED_TRACE("index " + std::to_string(index));
                // The caret before the first cell from it on, after a right-to-left one;
                // past the last, after the last in the text's order.
                double caret =
                    all.empty() ? 0.0 : static_cast<double>(all.back().Column + all.back().Width);
                std::optional<PaneCell> holding;
                for (const PaneCell& cell : all) {
                    if (!holding && cell.Start <= index && index < cell.End) holding = cell;
                    if (cell.Start >= index) {
                        caret = static_cast<double>(cell.RightToLeft ? cell.Column + cell.Width
                                                                     : cell.Column);
                        break;
                    }
                }
                if (layout.RowOf(index) != r) continue;  // a wrap's end: the later row's
                EXPECT_EQ(layout.CaretColumn(index), caret);
                const std::optional<PaneCell> held = layout.CellHolding(index);
                ASSERT_EQ(held.has_value(), holding.has_value());
                if (held) {
                    EXPECT_EQ(held->Start, holding->Start);
                    EXPECT_EQ(held->Column, holding->Column);
                    EXPECT_EQ(held->Width, holding->Width);
                }
            }
        }
    }
    // Asked for before the row is walked on: a caret inside a cluster stands before the next
    // one, here at the right edge of a right-to-left one.
    PaneLayout fresh;
    fresh.SetText(U"e\u0301\u05D0b");
    EXPECT_EQ(fresh.CaretColumn(1), 2.0);
}

}  // namespace
}  // namespace sorvel
