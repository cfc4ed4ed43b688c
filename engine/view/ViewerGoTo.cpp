// Go to address: the offset typed into the dialog, shown as a search hit is shown.
#include <algorithm>

#include <algorithm>

#include "text/CodePageModes.h"
#include "view/GoToAddress.h"
#include "view/PageRender.h"
#include "view/Viewer.h"

namespace sorvel {
namespace {

// Selects the address of the line that shows the row at `rowOffset`, if the pane has one.
void SelectRowAddress(TextPane& memo, std::int64_t rowOffset) {
    const std::string address = HexAddressText(rowOffset);
    for (std::int64_t line = 0, count = memo.LineCount(); line < count; ++line) {
        const std::string text = memo.LineText(line);
        if (text.size() > address.size() && text.compare(0, address.size(), address) == 0 &&
            text[address.size()] == ':') {
            memo.SetSelStart(memo.LineStart(line));
            memo.SetSelLength(static_cast<std::int64_t>(address.size()));
            return;
        }
    }
}

}  // namespace

// The characters of the page that hold the bytes: from the one the first byte is part of to
// the one the last is part of, by the first bytes the page was decoded with, and only while
// the pane still holds that page.
void Viewer::SelectPageBytes(std::int64_t offset, std::int64_t length) {
    const PageWindow page = PageOnView();
    const std::vector<std::int64_t>& starts = pageCharOffsets_;
    if (page.Offset != state_.PageOffset || starts.empty() || Memo1.Size() != std::ssize(starts) ||
        offset < state_.PageOffset || offset >= state_.PageOffset + page.Count)
        return;
    const std::int64_t last = offset + std::max<std::int64_t>(length, 1) - 1;
    const auto holding = [&starts](std::int64_t byte) {
        const auto after = std::upper_bound(starts.begin(), starts.end(), byte);
        return std::max<std::int64_t>(0, after - starts.begin() - 1);
    };
    const std::int64_t first = offset < starts.front() ? 0 : holding(offset);
    Memo1.SetSelStart(first);
    Memo1.SetSelLength(holding(last) + 1 - first);
}

void Viewer::ShowFoundRow(std::int64_t offset, std::int64_t length) {
    if (state_.LineView) {
        ShowLineHit(offset, length);
        return;
    }
    const std::int64_t row = offset / PageRowBytes;
    ScrollBar1.SetPosition(row);
    if (state_.TextView && !state_.WholeFileView) {
        SelectPageBytes(offset, length);  // text pages have no address column
    } else {
        SelectRowAddress(Memo1, row * PageRowBytes);
    }
    Memo1.SetFocus();
}

void Viewer::GoToAddress() {
    if (state_.CurrentFile.empty() || state_.WholeFileView) return;
    if (state_.LineView) {
        GoToLine();
        return;
    }
    const std::int64_t size = state_.ViewFileSize;
    TextRequest request;
    request.Caption = "Переход к адресу";
    request.Prompt = "Адрес: 1F400 или 0x1F400, #128000 (десятичный), 50%";
    // The row at the bar, ready to be typed over or edited.
    request.Initial = HexAddressText(BarRowOffset(ScrollBar1.Position()));
    request.Check = [size](std::string_view text) { return ParseGoToAddress(text, size).Refusal; };
    const std::optional<std::string> text = Messages.AskText(request);
    if (!text) return;
    const GoToAnswer answer = GoTo(*text);
    if (answer.Position) ShowFoundRow(answer.Offset);
}

GoToAnswer Viewer::GoTo(std::string_view text) const {
    const GoToTarget target = ParseGoToAddress(text, state_.ViewFileSize);
    if (!target.Ok()) return {std::nullopt, target.Offset, target.Refusal, target.Reason};
    // The row's position as the bar takes it, held to the bar's range.
    const std::int64_t row = target.Offset / PageRowBytes;
    return {std::clamp(row, ScrollBar1.Min(), ScrollBar1.Max()), target.Offset, {}};
}

}  // namespace sorvel
