// The search command: in the shown text, refused in text pages, in the file's bytes.
#include <algorithm>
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

}  // namespace

// Whole-file view: from the caret, or back from the selection's start, in the pane's text.
void Viewer::SearchShownText(const std::optional<std::string>& pattern, bool backward) {
    const bool found =
        pattern && (backward ? FindInMemoBack(Memo1, *pattern) : FindInMemo(Memo1, *pattern));
    if (!pattern) Memo1.SetFocus();  // as a search that found nothing
    if (!found) Messages.MessageBox(NothingFound, MessageIcon::Information);
}

// Hex pages: from the row after the bar's, in the file's bytes; the found row becomes the
// page's second row and its address is selected.
void Viewer::SearchFileBytes(const std::optional<std::string>& pattern) {
    const std::int64_t start = SearchStartOffset(ScrollBar1.Position());
    const std::string path = state_.CurrentFile;
    const std::optional<std::int64_t> found =
        pattern ? Scan(start, std::max<std::int64_t>(state_.ViewFileSize - start, 0),
                       [&](const FileSearchOptions& options) {
                           return FindInFile(path, *pattern, start, Cp1251CaseTables(), options);
                       })
                : std::optional<std::int64_t>(-1);
    if (!found) return;  // stopped: nothing moves, nothing is said
    // The scan let every command run: what follows applies to the bar and pane as they are now.
    ScrollBar1.SetEnabled(true);
    if (*found < 0) {
        if (!state_.CurrentFile.empty())
            Messages.MessageBox(NothingFound, MessageIcon::Information);
        return;
    }
    ShowFoundRow(*found);
}

// Word wrap off in every branch, also before the refusal.
void Viewer::SearchThreeWays(bool backward) {
    Memo1.SetWordWrap(false);
    const std::optional<std::string> pattern = Surface.SearchText1251();
    if (state_.WholeFileView) {
        SearchShownText(pattern, backward);
    } else if (state_.TextView) {
        Messages.ShowMessage(PagedTextRefusal);
    } else if (!backward) {
        SearchFileBytes(pattern);
    }
}

void Viewer::RunSearch() {
    lastSearch_ = SearchKind::Text;
    SearchThreeWays(false);
}

void Viewer::Button3Click() {
    if (!state_.CurrentFile.empty()) RunSearch();
}

void Viewer::Edit1Enter() { RunSearch(); }

void Viewer::SearchNext() { Button3Click(); }

void Viewer::SearchPrevious() {
    if (!state_.CurrentFile.empty()) SearchThreeWays(true);
}

}  // namespace sorvel
