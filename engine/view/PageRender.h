#pragma once
// The paged view's arithmetic and text building, as plain functions: rows per page, the
// page bar's range, which bytes a page holds, where the in-file search starts, and the
// text of a page or a hex row.
// All sizes, offsets and positions are signed 64-bit; nothing here touches a file.

#include <cstdint>
#include <string>

#include "text/ViewText.h"

namespace sorvel {

// Rows per page for a pane of this height and font size: ((h div s) * 60) div 100 - 1,
// in the wrapping 32-bit arithmetic of the window's design. A font size of 0 gives -1.
std::int64_t CalcLinesPerPage(int heightPixels, int fontPoints);

// A hex row's address column: 8 uppercase hex digits, more from 4 GiB on.
std::string HexAddressText(std::int64_t address);

// One line of the hex page: address (8 uppercase hex digits, more from 4 GiB on), ": ",
// the hex column filled to 48 characters, "| " and the character column (NUL, TAB and CR
// shown as FillerChar). `count` is 1 to 16.
std::string HexRowText(std::int64_t address, const std::uint8_t* bytes, std::int64_t count);

// The page bar's range for a file's size and the rows per page.
struct PageBarRange {
    std::int64_t Max = 1;
    std::int64_t PageSize = 1;
    std::int64_t LargeChange = 1;  // a trough click steps one row less than a page, at least 1
    bool Enabled = false;
    bool operator==(const PageBarRange&) const = default;
};
PageBarRange CalcPageBarRange(std::int64_t viewFileSize, std::int64_t linesPerPage);

// Which bytes the page at a bar position holds: its file offset and how many bytes to
// read (0 to WholeFileLimit; 0 for a page past the end or a pane with no rows).
struct PageWindow {
    std::int64_t Offset = 0;
    std::int64_t Count = 0;
    bool operator==(const PageWindow&) const = default;
};
// The bytes a text page of `linesPerPage` rows holds when the file has them.
std::int64_t TextPageBytes(std::int64_t linesPerPage);
PageWindow CalcPageWindow(std::int64_t position, std::int64_t barMax, std::int64_t linesPerPage,
                          bool textView, std::int64_t viewFileSize);

// The first byte of the row at a bar position; past 2^63 - 1 (the last positions on a file
// of about that size, one row per page) the largest offset, where nothing begins.
std::int64_t BarRowOffset(std::int64_t position);
// Where the in-file search starts for a bar position: the row after the bar's.
std::int64_t SearchStartOffset(std::int64_t position);
// Where the backward search ends for a bar position: its occurrences begin before the
// first byte of the bar's own row.
std::int64_t SearchBackOffset(std::int64_t position);

}  // namespace sorvel
