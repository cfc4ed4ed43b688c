#include "view/LineRows.h"

#include <algorithm>
#include <cstring>

#include "files/FileAccess.h"
#include "files/FileError.h"
#include "text/CodePages.h"
#include "text/PaneGlyphs.h"

namespace sorvel {
namespace {

// The bytes read around the rows asked for: a page of short lines, or a few long rows,
// comes from one read; reading back starts a little before, for Up and PgUp.
constexpr std::int64_t WindowBytes = std::int64_t{64} * 1024;
constexpr std::int64_t WindowBack = std::int64_t{16} * 1024;
constexpr std::int64_t ReadAlign = 4096;

bool IsContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// Where the whole characters of a read end, so that the next read decodes the rest with
// its own bytes: before a CR that may begin a CR LF, or in UTF-8 before a character cut off.
std::size_t WholeEnd(std::string_view bytes, CodePageMode mode) {
    if (bytes.empty()) return 0;
    if (bytes.back() == '\r') return bytes.size() - 1;
    if (mode != CodePageMode::Utf8) return bytes.size();
    std::size_t lead = bytes.size() - 1;
    while (lead > 0 && bytes.size() - lead < 4 &&
           IsContinuation(static_cast<std::uint8_t>(bytes[lead])))
        --lead;
    const auto byte = static_cast<std::uint8_t>(bytes[lead]);
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return lead + length > bytes.size() ? lead : bytes.size();
}

// The line view's codec: UTF-16 has no byte lines, its rows show their bytes as WIN does.
const ModeCodec& LineCodec(CodePageMode mode) {
    return CodecOf(mode == CodePageMode::Ucode ? CodePageMode::Win : mode);
}

}  // namespace

LineRows::LineRows(std::string path, std::int64_t size, CodePageMode mode)
    : path_(std::move(path)), size_(std::max<std::int64_t>(size, 0)), mode_(mode) {}

void LineRows::Need(std::int64_t from, std::int64_t to) {
    from = std::max<std::int64_t>(from, 0);
    to = std::min(to, size_);
    const auto held = static_cast<std::int64_t>(window_.size());
    if (from >= windowStart_ && to <= windowStart_ + held && !window_.empty()) return;
    // Going back, the window ends a little after the bytes asked for; else it starts a
    // little before them.
    const bool back = !window_.empty() && from < windowStart_;
    std::int64_t start =
        std::max<std::int64_t>(back ? to + ReadAlign - WindowBytes : from - WindowBack, 0);
    start = std::min(start, from);
    start -= start % ReadAlign;
    const std::int64_t count = std::min(std::max(WindowBytes, to - start), size_ - start);
    window_.resize(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
    windowStart_ = start;
    if (count <= 0) return;
    const ReadOnlyFile file(path_);
    const auto got = static_cast<std::int64_t>(
        file.ReadAt(start, window_.data(), static_cast<std::size_t>(count)));
    bytesRead_ += got;
    if (got < count) {
        // The file shrank since it was measured: it ends where the bytes end.
        window_.resize(static_cast<std::size_t>(got));
        size_ = start + got;
    }
}

std::int64_t LineRows::LastLf(std::int64_t from, std::int64_t to) const {
    if (from >= to) return -1;
    const std::uint8_t* base = window_.data() + (from - windowStart_);
    const void* hit = ::memrchr(base, '\n', static_cast<std::size_t>(to - from));
    return hit ? from + (static_cast<const std::uint8_t*>(hit) - base) : -1;
}

std::int64_t LineRows::FirstLf(std::int64_t from, std::int64_t to) const {
    if (from >= to) return -1;
    const std::uint8_t* base = window_.data() + (from - windowStart_);
    const void* hit = std::memchr(base, '\n', static_cast<std::size_t>(to - from));
    return hit ? from + (static_cast<const std::uint8_t*>(hit) - base) : -1;
}

std::int64_t LineRows::CutAt(std::int64_t grid) const {
    if (grid <= 0 || grid >= size_) return -1;
    if (LastLf(grid - LineCutStep, grid) >= 0) return -1;  // a line short enough is not cut
    std::int64_t cut = grid;
    if (mode_ == CodePageMode::Utf8)
        while (cut < grid + 3 && cut < size_ && IsContinuation(At(cut))) ++cut;
    if (cut >= size_ || At(cut) == '\n') return -1;
    if (At(cut) == '\r' && cut + 1 < size_ && At(cut + 1) == '\n') return -1;
    return cut;
}

LineRow LineRows::RowAt(std::int64_t offset) {
    const std::int64_t grid =
        std::clamp<std::int64_t>(offset, 0, std::max<std::int64_t>(size_ - 1, 0)) / LineCutStep *
        LineCutStep;
    const std::int64_t low = std::max<std::int64_t>(grid - 2 * LineCutStep - 1, 0);
    const std::int64_t measured = size_;
    Need(low, grid + LineCutStep + 8);
    if (size_ == 0) return {0, 0, 0, true, true};
    if (size_ != measured) return RowAt(offset);  // shrank: its end is elsewhere now
    offset = std::clamp<std::int64_t>(offset, 0, size_ - 1);
    // The nearest row start at or before the byte: a line start, or one of the two cuts
    // before it (between two multiples of the step there is always one or the other).
    std::int64_t start = LastLf(low, offset) + 1;
    for (const std::int64_t at : {grid - LineCutStep, grid}) {
        const std::int64_t cut = CutAt(at);
        if (cut >= 0 && cut <= offset) start = std::max(start, cut);
    }
    return RowFrom(start);
}

LineRow LineRows::RowFrom(std::int64_t start) {
    Need(start - LineCutStep - 1, start + 2 * LineCutStep + 8);
    if (start >= size_) return size_ == 0 ? LineRow{0, 0, 0, true, true} : RowAt(size_ - 1);
    const std::int64_t reach = std::min(size_, start + 2 * LineCutStep + 8);
    const std::int64_t lf = FirstLf(start, reach);
    std::int64_t next = lf >= 0 ? lf + 1 : size_;
    const std::int64_t grid = (start / LineCutStep + 1) * LineCutStep;
    for (const std::int64_t at : {grid, grid + LineCutStep}) {
        const std::int64_t cut = CutAt(at);
        if (cut > start && cut < next) {
            next = cut;
            break;
        }
    }
    LineRow row{start, next, next, start == 0 || At(start - 1) == '\n', next == size_};
    if (At(next - 1) == '\n') {
        row.LineEnd = true;
        row.End = next - 1;
        if (row.End > start && At(row.End - 1) == '\r') --row.End;
    }
    return row;
}

bool LineRows::Forward(LineRow& row) {
    if (row.Next >= size_) return false;
    row = RowFrom(row.Next);
    return true;
}

bool LineRows::Back(LineRow& row) {
    if (row.Start <= 0) return false;
    row = RowAt(row.Start - 1);
    return true;
}

std::int64_t LineRows::LineStartNear(std::int64_t offset, std::int64_t limit) {
    offset = std::clamp<std::int64_t>(offset, 0, size_);
    const std::int64_t low = std::max<std::int64_t>(offset - limit, 0);
    Need(low, offset);
    offset = std::min(offset, size_);
    const std::int64_t lf = LastLf(low, offset);
    if (lf >= 0) return lf + 1;
    if (low == 0) return 0;
    return RowAt(offset).Start;
}

std::string LineRows::Bytes(const LineRow& row, bool withEnd) {
    const std::int64_t end = withEnd ? row.Next : row.End;
    Need(row.Start, end);
    const std::int64_t to = std::min(end, size_);
    if (to <= row.Start) return {};
    const auto* first = window_.data() + (row.Start - windowStart_);
    return {reinterpret_cast<const char*>(first), static_cast<std::size_t>(to - row.Start)};
}

std::u32string LineRows::Text(const LineRow& row) {
    return LineRowText(mode_, Bytes(row), row.Start == 0).Chars;
}

std::string LineRows::CopyText(std::int64_t from, std::int64_t to, std::int64_t readBytes) {
    from = std::clamp<std::int64_t>(from, 0, size_);
    to = std::clamp<std::int64_t>(to, from, size_);
    std::string text;
    if (from >= to) return text;
    // A byte gives at most one character of the Basic Multilingual Plane (three bytes of
    // UTF-8), four bytes at most four: reserved at once, the text is never moved as it
    // grows, and the pages it does not fill are never touched.
    text.reserve(static_cast<std::size_t>(3 * (to - from)));
    const ModeCodec& codec = LineCodec(mode_);
    const ReadOnlyFile file(path_);
    std::string piece;  // the bytes carried from the read before, then this read's
    DecodedText chars;
    for (std::int64_t at = from, next = from; next < to;) {
        const std::size_t carried = piece.size();
        const auto count = static_cast<std::size_t>(std::min(readBytes, to - next));
        piece.resize(carried + count);
        const std::size_t got = file.ReadAt(next, piece.data() + carried, count);
        bytesRead_ += static_cast<std::int64_t>(got);
        piece.resize(carried + got);
        next += static_cast<std::int64_t>(got);
        const bool last = got < count || next >= to;
        const std::size_t whole = last ? piece.size() : WholeEnd(piece, mode_);
        // Line by line: a line end is no character of the mode's, whatever the mode.
        chars.Chars.clear();
        for (std::size_t line = 0; line < whole;) {
            std::size_t end = piece.find('\n', line);
            const bool ended = end < whole;
            if (!ended) end = whole;
            std::size_t charsEnd = end;
            if (ended && charsEnd > line && piece[charsEnd - 1] == '\r') --charsEnd;
            codec.Decode(std::string_view(piece).substr(line, charsEnd - line),
                         at == 0 && line == 0, false, chars);
            if (ended) chars.Chars += U'\n';
            line = ended ? end + 1 : end;
        }
        for (const char32_t c : chars.Chars)
            AppendUtf8(text, c == U'\n' || c == U'\t' ? c : PaneGlyphOf(c));
        piece.erase(0, whole);
        at += static_cast<std::int64_t>(whole);
        if (got < count) break;  // the file shrank: it ends here
    }
    return text;
}

std::optional<std::string> ReadHeldCopy(const HeldCopy& copy) {
    if (copy.Text) return copy.Text;
    if (GetFileStamp(copy.Path) != copy.Stamp) return std::nullopt;
    std::string text;
    try {
        text = LineRows(copy.Path, copy.Stamp.Size, copy.Mode).CopyText(copy.From, copy.To);
    } catch (const FileError&) {
        return std::nullopt;  // a paste that fails gives nothing, and says nothing
    }
    // Changed while read: some of the bytes may be the new ones.
    if (GetFileStamp(copy.Path) != copy.Stamp) return std::nullopt;
    return text;
}

DecodedText LineRowText(CodePageMode mode, std::string_view bytes, bool atFileStart, bool offsets) {
    DecodedText text;
    LineCodec(mode).Decode(bytes, atFileStart, offsets, text);
    return text;
}

}  // namespace sorvel
