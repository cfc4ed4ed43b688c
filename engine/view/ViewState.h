#pragma once
// The view state every part of the viewer reads: which file is on view, its size,
// the rows per page and which presentation is active.

#include <array>
#include <cstdint>
#include <string>

#include "text/CodePageModes.h"
#include "text/ViewText.h"

namespace sorvel {

// Bytes per row of the paged view.
inline constexpr std::int64_t PageRowBytes = 16;

struct ViewState {
    std::string CurrentFile;                // raw path bytes; empty means no file on view
    std::int64_t ViewFileSize = 0;          // size measured by the last opening of a file
    std::int64_t LinesPerPage = 0;          // 16-byte rows on one page; 0 or less for a tiny pane
    CodePageMode Mode = CodePageMode::Win;  // the active code page; Label3 shows it
    bool TextView = false;                  // paged view: text page (true) or hex page (false)
    bool WholeFileView = false;             // the pane holds the whole file as one text
    bool LineView = false;                  // the pane shows the file's lines (Ctrl+L)
    std::int64_t PageOffset = 0;            // file offset of the page on view
    std::array<std::uint8_t, WholeFileLimit> FileBuffer{};  // read buffer of both views
};

}  // namespace sorvel
