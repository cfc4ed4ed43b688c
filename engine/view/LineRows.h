#pragma once
// The line view's rows: a file's lines, each cut into rows of at most LineRowBytes, found
// around any byte by reading only near it, so a line of any length is never read whole.
//
// A line ends at LF, and a CR just before the LF belongs to its end; a lone CR is a
// character. A line longer than a row is cut where the file's offset is a multiple of
// LineCutStep and no LF lies in the LineCutStep bytes before: the cuts depend only on the
// bytes near them, so rows come out the same read forwards or backwards. In UTF-8 a cut
// moves past the continuation bytes of the character it would split, and a cut never leaves
// a row holding nothing but a line end.
//
// Requires external synchronization (one thread at a time).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/FileAccess.h"
#include "text/CodePageModes.h"

namespace sorvel {

inline constexpr std::int64_t LineRowBytes = 4096;
inline constexpr std::int64_t LineCutStep = LineRowBytes / 2;

struct LineRow {
    std::int64_t Start = 0;  // its first byte
    std::int64_t End = 0;    // where its characters end: before the line end, if it has one
    std::int64_t Next = 0;   // where the next row starts (the file's size after the last)
    bool LineStart = false;  // the first row of its line
    bool LineEnd = false;    // the last row of its line (at an LF or at the file's end)
    bool operator==(const LineRow&) const = default;
};

// A file's rows, read through a window of the file's bytes near the rows asked for. The
// file is opened and closed within each read; no handle stays open. A read that delivers
// fewer bytes than the size (the file shrank) ends the file there.
class LineRows {
public:
    LineRows(std::string path, std::int64_t size, CodePageMode mode);

    const std::string& Path() const { return path_; }
    std::int64_t Size() const { return size_; }
    CodePageMode Mode() const { return mode_; }

    // The row that holds `offset` (clamped into the file); an empty file has one empty row.
    LineRow RowAt(std::int64_t offset);
    // The row that starts at `start`, which must be a row's start.
    LineRow RowFrom(std::int64_t start);
    // The row after `row` and before it; false (and `row` unchanged) at the file's end or start.
    bool Forward(LineRow& row);
    bool Back(LineRow& row);
    // The start of the line that holds `offset`, looked for up to `limit` bytes back; the
    // start of the row holding `offset` when the line begins farther back.
    std::int64_t LineStartNear(std::int64_t offset, std::int64_t limit);

    // The row's bytes: its characters, or with `withEnd` its line end too.
    std::string Bytes(const LineRow& row, bool withEnd = false);
    // The row's characters as the pane holds them, decoded in the mode.
    std::u32string Text(const LineRow& row);

    // The text of the bytes [from, to) as copying gives it, in UTF-8: each character as the
    // pane shows it (a TAB as a TAB), each line end as LF. Read in pieces of `readBytes`,
    // a character or a CR LF across two reads kept whole; the file shrunk ends it.
    std::string CopyText(std::int64_t from, std::int64_t to,
                         std::int64_t readBytes = std::int64_t{1} << 20);

    // Bytes read from the file so far (for the figures of the benchmarks).
    std::int64_t BytesRead() const { return bytesRead_; }

private:
    // Makes sure the window holds [from, to) (to - from no more than a row's neighbourhood).
    void Need(std::int64_t from, std::int64_t to);
    std::uint8_t At(std::int64_t offset) const {
        return window_[static_cast<std::size_t>(offset - windowStart_)];
    }
    // The last LF in [from, to), or -1; the first one, or -1.
    std::int64_t LastLf(std::int64_t from, std::int64_t to) const;
    std::int64_t FirstLf(std::int64_t from, std::int64_t to) const;
    // Where a cut at the multiple `grid` of LineCutStep falls, or -1 for no cut there.
    std::int64_t CutAt(std::int64_t grid) const;

    std::string path_;
    std::int64_t size_;
    CodePageMode mode_;
    std::vector<std::uint8_t> window_;
    std::int64_t windowStart_ = 0;
    std::int64_t bytesRead_ = 0;
};

// A range of a file's bytes held by value to be copied later, with the file's stamp as it was
// then: the selection clipboard's text, asked for by another program perhaps long after,
// when the view shows other bytes or another file. A short range's text is read at once.
struct HeldCopy {
    std::string Path;
    FileStamp Stamp;
    CodePageMode Mode = CodePageMode::Win;
    std::int64_t From = 0;
    std::int64_t To = 0;
    std::optional<std::string> Text;  // read when taken
    bool Empty() const { return From >= To; }
};

// The held range's text as LineRows::CopyText gives it, from the file as it was when taken:
// nothing when the file's stamp is another now or once read (its bytes may be others), or
// when it cannot be read.
std::optional<std::string> ReadHeldCopy(const HeldCopy& copy);

// The line view's characters of a row's bytes in a mode, as the pane holds them (with each
// one's first byte where `offsets` asks): the one place the line view decodes, through the
// mode's codec. `atFileStart`: a UTF-8 byte-order mark there is not shown.
DecodedText LineRowText(CodePageMode mode, std::string_view bytes, bool atFileStart,
                        bool offsets = false);

}  // namespace sorvel
