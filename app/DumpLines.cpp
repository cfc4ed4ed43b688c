#include "DumpLines.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "files/FileAccess.h"
#include "files/FileError.h"
#include "search/LineIndex.h"
#include "text/EncodingDetect.h"
#include "text/PaneGlyphs.h"
#include "view/LineRows.h"

namespace sorvel {
namespace {

// Output gathered into large writes.
class LineOutput {
public:
    explicit LineOutput(std::FILE* out) : out_(out) {}
    bool Put(std::string_view text) {
        buffer_ += text;
        return buffer_.size() < FlushBytes || Flush();
    }
    bool Flush() {
        const bool ok = std::fwrite(buffer_.data(), 1, buffer_.size(), out_) == buffer_.size();
        buffer_.clear();
        return ok && std::fflush(out_) == 0;
    }

private:
    static constexpr std::size_t FlushBytes = 1 << 20;
    std::FILE* out_;
    std::string buffer_;
};

std::string Numbered(std::int64_t number) {
    char text[32];
    std::snprintf(text, sizeof text, "%6lld\t", static_cast<long long>(number));
    return text;
}

// The start of the line holding `offset`: the byte after the last LF before it, found in
// reads of 1 MiB going back (a line of many GiB is passed at the page cache's speed, not a
// row at a time).
std::int64_t LineStartBefore(const std::string& path, std::int64_t offset) {
    constexpr std::int64_t ReadBytes = std::int64_t{1} << 20;
    const ReadOnlyFile file(path);
    std::string buffer(static_cast<std::size_t>(ReadBytes), '\0');
    for (std::int64_t end = offset; end > 0;) {
        const std::int64_t from = std::max<std::int64_t>(end - ReadBytes, 0);
        const std::size_t got =
            file.ReadAt(from, buffer.data(), static_cast<std::size_t>(end - from));
        const void* lf = ::memrchr(buffer.data(), '\n', got);
        if (lf) return from + (static_cast<const char*>(lf) - buffer.data()) + 1;
        end = from;
    }
    return 0;
}

// Where the lines start, and the first one's number when it is wanted; or the refusal.
struct LineStart {
    std::int64_t Offset = 0;
    std::int64_t Number = 1;
    std::string Refusal;
};

LineStart FindStart(const LineRequest& request, std::int64_t size) {
    if (request.Offset) {
        const std::int64_t offset = *request.Offset;
        if (offset >= size)
            return {0, 0,
                    "offset " + std::to_string(offset) + " is past the end of " + request.File +
                        " (" + std::to_string(size) + " bytes)"};
        if (!request.Number) return {LineStartBefore(request.File, offset), 0, {}};
        // Numbered: one count of the bytes through the offset's gives both the line's number
        // and its start (one block's read), where reading back would count them again.
        LineIndex upTo(request.File, offset + 1);
        upTo.Count();
        const std::optional<std::int64_t> number = upTo.LineNumberAt(offset);
        const std::optional<std::int64_t> start = number ? upTo.LineStart(*number) : std::nullopt;
        if (!start)
            return {LineStartBefore(request.File, offset), number.value_or(0), {}};  // shrank
        return {*start, *number, {}};
    }
    LineIndex index(request.File, size);
    const std::int64_t line = request.Line.value_or(1);
    // The count stops once it has passed the LF before the line.
    index.Count({}, 0, line - 1);
    if (const std::optional<std::int64_t> start = index.LineStart(line)) return {*start, line, {}};
    index.Count();
    return {0, 0, request.File + " has " + std::to_string(index.Lines()) + " lines"};
}

}  // namespace

int WriteLines(const LineRequest& request, std::FILE* out, std::string& error) {
    try {
        const std::int64_t size = ReadOnlyFile(request.File).Size();
        const CodePageMode mode = request.Mode.value_or(
            ModeOfEncoding(DetectFileEncoding(request.File)).value_or(CodePageMode::Win));
        LineRows rows(request.File, size, mode);
        const LineStart start = FindStart(request, size);
        if (!start.Refusal.empty()) {
            error = "sorvel-dump: " + start.Refusal;
            return 1;
        }
        LineOutput output(out);
        LineRow row = rows.RowFrom(start.Offset);
        bool ok = true;
        for (std::int64_t line = 0; line < request.Count && ok;) {
            if (row.LineStart && request.Number) ok = output.Put(Numbered(start.Number + line));
            ok = ok &&
                 output.Put(request.Raw ? rows.Bytes(row, true) : PaneTextUtf8(rows.Text(row)));
            if (row.LineEnd) {
                ++line;
                if (!request.Raw) ok = ok && output.Put("\n");
            }
            if (!rows.Forward(row)) break;
        }
        if (!output.Flush() || !ok) {
            error = "sorvel-dump: write error";
            return 1;
        }
    } catch (const FileError& fileError) {
        error = fileError.what();
        return 1;
    }
    return 0;
}

}  // namespace sorvel
