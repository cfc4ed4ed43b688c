// The search command: in the shown text, refused in text pages, in the file's bytes.
#include <optional>
#include <string>
#include <string_view>

#include "files/FileAccess.h"
#include "search/FileSearch.h"
#include "search/ModeSearchPattern.h"
#include "text/TextSearch.h"
#include "view/PageRender.h"
#include "view/Viewer.h"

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

SearchHit Viewer::FindFromBar(const std::optional<SearchPattern>& pattern, bool backward) {
    if (!pattern) return {};  // found nowhere, nothing scanned
    // From the row after the bar's, or back from the bar's own row.
    const std::int64_t position = ScrollBar1.Position();
    const std::int64_t from = state_.LineView ? LineSearchFrom(backward)
                              : backward      ? SearchBackOffset(position)
                                              : SearchStartOffset(position);
    const SearchDirection direction =
        backward ? SearchDirection::Backward : SearchDirection::Forward;
    const std::string path = state_.CurrentFile;
    const std::optional<std::int64_t> found = Scan([&](const FileSearchOptions& options) {
        return SearchInFile(path, *pattern, direction, from, options);
    });
    if (!found) return {-1, true};
    return {*found};
}

void Viewer::SearchFileFromBar(const std::optional<SearchPattern>& pattern, bool backward) {
    const std::string path = state_.CurrentFile;
    const FileStamp scanned = GetFileStamp(path);
    const SearchHit hit = FindFromBar(pattern, backward);
    if (hit.Stopped) return;  // nothing moves, nothing is said
    // The result is of the file scanned: not of another one opened or put at its path since.
    const FileStamp now = GetFileStamp(state_.CurrentFile);
    if (state_.CurrentFile != path || now.Device != scanned.Device || now.Inode != scanned.Inode)
        return;
    // The scan let every command run: what follows applies to the bar and pane as they are now.
    ScrollBar1.SetEnabled(true);
    if (!hit.Found()) {
        if (!state_.CurrentFile.empty())
            Messages.MessageBox(NothingFound, MessageIcon::Information);
        return;
    }
    // The found row becomes the page's second row and its address (or the hit) is selected.
    ShowFoundRow(hit.Offset, static_cast<std::int64_t>(pattern->Length()));
}

// Word wrap off in every branch, also before the refusal.
void Viewer::SearchThreeWays(bool backward) {
    Memo1.SetWordWrap(false);
    const std::optional<std::string> pattern = Surface.SearchText1251();
    if (state_.WholeFileView) {
        SearchShownText(pattern, backward);
    } else if (state_.TextView && !state_.LineView) {
        Messages.ShowMessage(PagedTextRefusal);
    } else {
        // The bytes the text has in the encoding the file is read in.
        std::optional<SearchPattern> search;
        if (pattern) search = TextPatternInMode(ActiveCodePage(), *pattern);
        SearchFileFromBar(search, backward);
    }
}

void Viewer::RunSearch() {
    if (RefusedWhileScanning()) return;
    lastSearch_ = SearchKind::Text;
    SearchThreeWays(false);
}

void Viewer::Button3Click() {
    if (!state_.CurrentFile.empty()) RunSearch();
}

void Viewer::Edit1Enter() { RunSearch(); }

void Viewer::SearchNext() {
    if (RefusedWhileScanning()) return;
    if (lastSearch_ == SearchKind::Bytes) {
        SearchLastBytes(false);
    } else {
        Button3Click();
    }
}

void Viewer::SearchPrevious() {
    if (RefusedWhileScanning()) return;
    if (lastSearch_ == SearchKind::Bytes) {
        SearchLastBytes(true);
    } else if (!state_.CurrentFile.empty()) {
        SearchThreeWays(true);
    }
}

void Viewer::SearchBytes() {
    if (state_.CurrentFile.empty() || state_.WholeFileView || RefusedWhileScanning()) return;
    TextRequest request;
    request.Caption = "Поиск байтов";
    request.Prompt = "Байты в шестнадцатеричном виде, ?? — любой байт: 4D 5A ?? 00";
    request.Initial = lastBytesText_;  // to be typed over, or edited
    request.Check = [](std::string_view text) { return ParseHexPattern(text).Refusal; };
    const std::optional<std::string> text = Messages.AskText(request);
    if (!text) return;
    HexPatternParse parsed = ParseHexPattern(*text);
    if (!parsed.Pattern) return;
    lastBytes_ = std::move(*parsed.Pattern);
    lastBytesText_ = *text;
    lastSearch_ = SearchKind::Bytes;
    SearchLastBytes(false);
}

void Viewer::SearchLastBytes(bool backward) {
    if (state_.CurrentFile.empty() || state_.WholeFileView) return;
    SearchFileFromBar(SearchPattern::Bytes(lastBytes_), backward);
}

}  // namespace sorvel
