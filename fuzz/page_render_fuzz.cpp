// Page rendering over arbitrary bytes, file sizes, pane heights and bar positions.
// The arithmetic must stay in bounds (bar range, page window, the last page reaching the
// end), a hex row must lay out exactly its bytes, and a page rendered from a real, possibly
// sparse or shrunk file must show exactly the bytes at its addresses.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzFile.h"
#include "text/CodePages.h"
#include "text/MemoryTextPane.h"
#include "view/Dialogs.h"
#include "view/PageBar.h"
#include "view/PageRender.h"
#include "view/Viewer.h"
#include "view/WindowSurface.h"

namespace sorvel {
namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

int HexValue(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    std::abort();
}

char ViewChar(std::uint8_t byte) {
    return byte == 0 || byte == 9 ? FillerChar : static_cast<char>(byte);
}

// Parses a hex row back and compares every part with the bytes it was made from.
void CheckHexRow(std::int64_t address, const std::vector<std::uint8_t>& bytes) {
    const auto count = static_cast<std::int64_t>(bytes.size());
    const std::string row = HexRowText(address, bytes.data(), count);
    std::size_t digits = 8;
    while (digits < 16 && (static_cast<std::uint64_t>(address) >> (4 * digits)) != 0) ++digits;
    Require(row.size() == digits + 2 + 48 + 2 + bytes.size());
    std::uint64_t shown = 0;
    for (std::size_t i = 0; i < digits; ++i) shown = shown * 16 + HexValue(row[i]);
    Require(shown == static_cast<std::uint64_t>(address));
    const std::string_view rest = std::string_view(row).substr(digits);
    Require(rest.substr(0, 2) == ": ");
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::string_view cell = rest.substr(2 + 3 * i, 3);
        Require(HexValue(cell[0]) * 16 + HexValue(cell[1]) == bytes[i]);
        Require(cell[2] == (i == 7 ? '|' : ' '));
    }
    for (std::size_t i = 2 + 3 * bytes.size(); i < 50; ++i) Require(rest[i] == ' ');
    Require(rest.substr(50, 2) == "| ");
    for (std::size_t i = 0; i < bytes.size(); ++i)
        Require(rest[52 + i] == (bytes[i] == 13 ? FillerChar : ViewChar(bytes[i])));
}

// The bar's range and the page window for any size, height and position in range.
void CheckArithmetic(FuzzedDataProvider& input) {
    const int height = input.ConsumeIntegral<int>();
    const int font = input.ConsumeIntegral<int>();
    Require(CalcLinesPerPage(height, font) >= INT32_MIN);  // any height and font: no trap
    const std::int64_t rows = CalcLinesPerPage(input.ConsumeIntegralInRange(0, 1 << 20),
                                               input.ConsumeIntegralInRange(1, 72));
    const std::int64_t size = input.ConsumeIntegralInRange<std::int64_t>(0, std::int64_t{1} << 60);
    const PageBarRange range = CalcPageBarRange(size, rows);
    Require(range.Max >= 1 && range.Enabled == (range.Max > 1));
    Require(range.PageSize >= 0 && range.PageSize <= range.Max && range.LargeChange >= 1);

    const bool textView = input.ConsumeBool();
    const std::int64_t position = input.ConsumeIntegralInRange<std::int64_t>(0, range.Max);
    const PageWindow page = CalcPageWindow(position, range.Max, rows, textView, size);
    Require(page.Offset >= 0 && page.Offset % PageRowBytes == 0);
    Require(page.Count >= 0 && page.Count <= WholeFileLimit);
    Require(page.Count == 0 || page.Offset + page.Count <= size);
    if (rows <= 0) Require(page.Count == 0);
    if (position <= 1) Require(page.Offset == 0);
    // A one-page file is shown whole; otherwise the last position reaches the file's end.
    if (rows >= 1 && range.Max == 1 && !textView)
        Require(page.Count == std::min(size, WholeFileLimit));
    if (rows >= 1 && rows * PageRowBytes <= WholeFileLimit && range.Max > 1) {
        const PageWindow last = CalcPageWindow(range.Max, range.Max, rows, false, size);
        Require(last.Offset + last.Count == size);
        Require(last.Offset + rows * PageRowBytes > size);
    }

    const std::vector<std::uint8_t> rowBytes =
        input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange(1, 16));
    if (!rowBytes.empty())
        CheckHexRow(input.ConsumeIntegralInRange<std::int64_t>(0, std::int64_t{1} << 62), rowBytes);
}

// A real file: `content` at `at`, zeros elsewhere, perhaps shrunk before the page is shown.
struct FileModel {
    std::string Content;
    std::int64_t At = 0;
    std::int64_t Size = 0;
    // Zeros, with the part of the content that falls inside copied over them.
    std::vector<std::uint8_t> Bytes(std::int64_t offset, std::int64_t count) const {
        const std::int64_t end = std::min(offset + count, Size);
        std::vector<std::uint8_t> bytes(
            static_cast<std::size_t>(std::max<std::int64_t>(end - offset, 0)));
        const std::int64_t from = std::max(offset, At);
        const std::int64_t to = std::min(end, At + static_cast<std::int64_t>(Content.size()));
        if (from < to)
            std::memcpy(bytes.data() + (from - offset), Content.data() + (from - At),
                        static_cast<std::size_t>(to - from));
        return bytes;
    }
};

void CheckPage(const Viewer& view, const MemoryTextPane& memo, const FileModel& file) {
    const std::int64_t offset = view.State().PageOffset;
    const std::int64_t rowBytes = view.State().TextView ? 3 * PageRowBytes : PageRowBytes;
    const std::int64_t wanted =
        std::clamp<std::int64_t>(view.State().LinesPerPage, 0, WholeFileLimit);
    const std::int64_t count =
        std::min({wanted * rowBytes, WholeFileLimit, view.State().ViewFileSize - offset});
    const std::vector<std::uint8_t> bytes = file.Bytes(offset, std::max<std::int64_t>(count, 0));
    if (view.State().TextView) {
        Require(memo.Text() ==
                BytesToViewText(bytes.data(), static_cast<std::int64_t>(bytes.size())));
        return;
    }
    // Every row is its own line, closed by CR LF, in address order.
    std::string expected;
    for (std::size_t row = 0; row < bytes.size(); row += 16) {
        const auto length =
            static_cast<std::int64_t>(std::min<std::size_t>(16, bytes.size() - row));
        expected += HexRowText(offset + static_cast<std::int64_t>(row), bytes.data() + row, length);
        expected += "\r\n";
    }
    Require(memo.Text() == expected);
}

// The commands that move, switch, resize, reopen, shrink or search what is on view.
enum class Command { Key, Wheel, TxtHex, Bar, Resize, OpenButton, CodePage, Shrink, Search, Count };

// Bytes of a file the search may scan to its end, a hit or not, in a moment.
constexpr std::int64_t SearchableBytes = std::int64_t{4} << 20;

struct Step {
    Command What = Command::Key;
    std::int64_t Argument = 0;
};

void Apply(const Step& step, Viewer& view, MemoryTextPane& memo, PageBar& bar,
           MemorySurface& surface, FileModel& file) {
    const auto choice = static_cast<std::uint64_t>(step.Argument);
    switch (step.What) {
        case Command::Key:
            view.Memo1KeyDown(static_cast<NavKey>(choice % 7 + 1));  // Up .. PageDown
            break;
        case Command::Wheel:
            view.WheelStep(choice % 2 == 0);
            break;
        case Command::TxtHex:
            view.Button5Click();
            break;
        case Command::Bar:  // dragged or clicked: only a bar on show takes the mouse
            if (bar.Visible()) bar.SetPosition(step.Argument);
            break;
        case Command::Resize:
            memo.SetHeight(static_cast<int>(choice % 1000));
            view.FormResize();
            break;
        case Command::OpenButton:
            view.Button1Click();
            break;
        case Command::CodePage:
            view.BitBtn1Click();
            break;
        case Command::Shrink:  // later pages are built from the bytes still there
            file.Size =
                static_cast<std::int64_t>(choice % static_cast<std::uint64_t>(file.Size + 1));
            fuzz::FuzzFile::Instance().Truncate(file.Size);
            break;
        case Command::Search: {  // a piece of the content, so that it is found somewhere
            if (file.Size > SearchableBytes || file.Content.empty()) break;
            const std::size_t from = choice % file.Content.size();
            surface.SearchText = file.Content.substr(from, choice / 7 % 24 + 1);
            view.Edit1Enter();
            break;
        }
        case Command::Count:
            break;
    }
}

// After a step that wrote the pane: the page, or the whole text, it must show now.
void CheckShown(const Step& step, const Viewer& view, const MemoryTextPane& memo,
                const PageBar& bar, const FileModel& file) {
    Require(bar.Position() >= 0 && bar.Position() <= bar.Max());
    // UCODE puts the decoded text in the pane, paged view or not, until the next page.
    const CodePageMode mode = view.ActiveCodePage();
    if (step.What == Command::CodePage && mode == CodePageMode::Ucode)
        return;  // decoded: another target
    if (!view.State().WholeFileView) {
        const std::int64_t position = bar.Position();
        Require(view.State().PageOffset ==
                (bar.Max() != 1 && position > 1 ? (position - 1) * PageRowBytes : 0));
        CheckPage(view, memo, file);
        return;
    }
    const std::vector<std::uint8_t> bytes = file.Bytes(0, view.State().ViewFileSize);
    const std::string text = BytesToViewText(bytes.data(), std::ssize(bytes));
    Require(memo.Text() == (mode == CodePageMode::Dos ? OemToAnsiText(text) : text));
}

void CheckRendering(FuzzedDataProvider& input) {
    MemoryTextPane memo(input.ConsumeIntegralInRange(0, 1000), input.ConsumeIntegralInRange(1, 20));
    PageBar bar;
    MemorySurface surface;
    RecordingDialogs dialogs;
    Viewer view(memo, bar, surface, dialogs);

    FileModel file;
    const bool sparse = input.ConsumeBool();
    file.At = sparse ? input.ConsumeIntegralInRange<std::int64_t>(0, std::int64_t{1} << 42) : 0;
    // Small files, or sizes around the whole-file limit: between them every byte costs time
    // and shows nothing new.
    const bool nearLimit = input.ConsumeBool();
    const std::int64_t tail = sparse      ? input.ConsumeIntegralInRange<std::int64_t>(0, 1 << 20)
                              : nearLimit ? input.ConsumeIntegralInRange<std::int64_t>(
                                                WholeFileLimit - 64, WholeFileLimit + 64)
                                          : input.ConsumeIntegralInRange<std::int64_t>(0, 4096);
    std::vector<Step> steps(input.ConsumeIntegralInRange(0, 12));
    for (Step& step : steps) {
        step.What = static_cast<Command>(
            input.ConsumeIntegralInRange(0, static_cast<int>(Command::Count) - 1));
        step.Argument = input.ConsumeIntegral<std::int64_t>();
    }
    file.Content = input.ConsumeRemainingBytesAsString();
    file.Size = file.At + static_cast<std::int64_t>(file.Content.size()) + tail;
    fuzz::FuzzFile::Instance().Write(file.Content, file.At, file.Size);

    view.OpenFile(fuzz::FuzzFile::Instance().Path());
    Require(view.State().ViewFileSize == file.Size);
    CheckShown({}, view, memo, bar, file);
    for (const Step& step : steps) {
        const int writes = memo.WriteCount();
        try {
            Apply(step, view, memo, bar, surface, file);
        } catch (...) {
            std::abort();  // the file is always there: no command may fail
        }
        if (memo.WriteCount() != writes) CheckShown(step, view, memo, bar, file);
    }
}

}  // namespace
}  // namespace sorvel

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    sorvel::CheckArithmetic(input);
    sorvel::CheckRendering(input);
    return 0;
}
