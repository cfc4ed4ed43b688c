// Go to address: the offset typed into the dialog, shown as a search hit is shown.
#include "GoToAddress.h"
#include "PageRender.h"
#include "Viewer.h"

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

void Viewer::ShowFoundRow(std::int64_t offset) {
    const std::int64_t row = offset / PageRowBytes;
    ScrollBar1.SetPosition(row);
    SelectRowAddress(Memo1, row * PageRowBytes);
    Memo1.SetFocus();
}

void Viewer::GoToAddress() {
    if (state_.CurrentFile.empty() || state_.WholeFileView) return;
    const std::int64_t size = state_.ViewFileSize;
    TextRequest request;
    request.Caption = "Переход к адресу";
    request.Prompt = "Адрес: 1F400 или 0x1F400, #128000 (десятичный), 50%";
    // The row at the bar, ready to be typed over or edited.
    request.Initial = HexAddressText(ScrollBar1.Position() * PageRowBytes);
    request.Check = [size](std::string_view text) { return ParseGoToAddress(text, size).Refusal; };
    const std::optional<std::string> text = Messages.AskText(request);
    if (!text) return;
    const GoToTarget target = ParseGoToAddress(*text, size);
    if (target.Ok()) ShowFoundRow(target.Offset);
}

}  // namespace sorvel
