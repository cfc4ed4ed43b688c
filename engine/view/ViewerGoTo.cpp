// Go to address: the offset typed into the dialog, shown as a search hit is shown.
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

bool IsUtf8Continuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

// A text page's characters are its bytes one for one, except in UTF-8: there the bytes before
// the hit are decoded as the page was, moved out of a cut sequence, and the selection is made
// only where that decoding is the pane's own text.
void Viewer::SelectPageBytes(std::int64_t offset, std::int64_t length) {
    const std::int64_t pageOffset = state_.PageOffset;
    const PageWindow page =
        CalcPageWindow(ScrollBar1.Position(), ScrollBar1.Max(), state_.LinesPerPage,
                       state_.TextView, state_.ViewFileSize);
    const std::int64_t pageEnd = pageOffset + page.Count;
    if (page.Offset != pageOffset || offset < pageOffset || offset >= pageEnd) return;
    const std::uint8_t* bytes = state_.FileBuffer.data();
    std::int64_t first = offset;
    std::int64_t end = std::min(offset + std::max<std::int64_t>(length, 1), pageEnd);
    const CodePageMode mode = ActiveCodePage();
    if (!CodecOf(mode).OneBytePerChar) {
        while (first > pageOffset && IsUtf8Continuation(bytes[first - pageOffset])) --first;
        while (end < pageEnd && IsUtf8Continuation(bytes[end - pageOffset])) ++end;
    }
    const std::string before = TextPageText(mode, bytes, first - pageOffset, pageOffset);
    const std::string through = TextPageText(mode, bytes, end - pageOffset, pageOffset);
    if (through.size() <= before.size() || Memo1.Text().compare(0, through.size(), through) != 0)
        return;
    Memo1.SetSelStart(static_cast<std::int64_t>(before.size()));
    Memo1.SetSelLength(static_cast<std::int64_t>(through.size() - before.size()));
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
    if (!target.Ok()) return {std::nullopt, target.Offset, target.Refusal};
    // The row's position as the bar takes it, held to the bar's range.
    const std::int64_t row = target.Offset / PageRowBytes;
    return {std::clamp(row, ScrollBar1.Min(), ScrollBar1.Max()), target.Offset, {}};
}

}  // namespace sorvel
