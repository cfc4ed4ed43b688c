// The search command: in the shown text, refused in text pages, in the file's bytes.
#include <optional>
#include <string>
#include <string_view>

#include "FileSearch.h"
#include "PageRender.h"
#include "TextSearch.h"
#include "Viewer.h"

namespace sorvel {
namespace {

constexpr std::string_view NothingFound = "Ничего не найдено";
constexpr std::string_view PagedTextRefusal = "Файл большой! Включи - HEX ";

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

// Whole-file view: from the caret, in the pane's text.
void Viewer::SearchShownText(const std::optional<std::string>& pattern) {
    const bool found = pattern && FindInMemo(Memo1, *pattern);
    if (!pattern) Memo1.SetFocus();  // as a search that found nothing
    if (!found) Messages.MessageBox(NothingFound, MessageIcon::Information);
}

// Hex pages: from the row after the bar's, in the file's bytes; the found row becomes the
// page's second row and its address is selected.
void Viewer::SearchFileBytes(const std::optional<std::string>& pattern) {
    const std::int64_t start = SearchStartOffset(ScrollBar1.Position());
    const std::int64_t found =
        pattern ? FindInFile(state_.CurrentFile, *pattern, start, Cp1251CaseTables(),
                             FastSearchOptions([this] { Messages.ProcessPendingEvents(); }))
                : -1;
    // The scan let every command run: what follows applies to the bar and pane as they are now.
    ScrollBar1.SetEnabled(true);
    if (found < 0) {
        if (!state_.CurrentFile.empty())
            Messages.MessageBox(NothingFound, MessageIcon::Information);
        return;
    }
    const std::int64_t row = found / PageRowBytes;
    ScrollBar1.SetPosition(row);
    SelectRowAddress(Memo1, row * PageRowBytes);
    Memo1.SetFocus();
}

void Viewer::RunSearch() {
    Memo1.SetWordWrap(false);
    const std::optional<std::string> pattern = Surface.SearchText1251();
    if (state_.WholeFileView) {
        SearchShownText(pattern);
    } else if (state_.TextView) {
        Messages.ShowMessage(PagedTextRefusal);
    } else {
        SearchFileBytes(pattern);
    }
}

void Viewer::Button3Click() {
    if (!state_.CurrentFile.empty()) RunSearch();
}

void Viewer::Edit1Enter() { RunSearch(); }

}  // namespace sorvel
