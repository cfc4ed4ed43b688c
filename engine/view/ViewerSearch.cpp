// The search command: in the shown text, refused in text pages, in the file's bytes; a text
// or a regular expression.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/FileAccess.h"
#include "search/FileSearch.h"
#include "search/ModeSearchPattern.h"
#include "search/RegexPattern.h"
#include "text/CodePages.h"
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

std::int64_t Viewer::BarSearchFrom(bool backward) const {
    const std::int64_t position = ScrollBar1.Position();
    return state_.LineView ? LineSearchFrom(backward)
           : backward      ? SearchBackOffset(position)
                           : SearchStartOffset(position);
}

SearchHit Viewer::FindFromBarWith(bool backward, const FileScan& search) {
    const std::int64_t from = BarSearchFrom(backward);
    const SearchDirection direction =
        backward ? SearchDirection::Backward : SearchDirection::Forward;
    const std::string path = state_.CurrentFile;
    const std::optional<std::int64_t> found = Scan(
        [&](const FileSearchOptions& options) { return search(path, direction, from, options); });
    if (!found) return {-1, true};
    return {*found};
}

SearchHit Viewer::FindFromBar(const std::optional<SearchPattern>& pattern, bool backward) {
    if (!pattern) return {};  // found nowhere, nothing scanned
    return FindFromBarWith(backward, [&](const std::string& path, SearchDirection direction,
                                         std::int64_t from, const FileSearchOptions& options) {
        return SearchInFile(path, *pattern, direction, from, options);
    });
}

SearchHit Viewer::FindFromBar(const RegexPattern& pattern, bool backward) {
    return FindFromBarWith(backward, [&](const std::string& path, SearchDirection direction,
                                         std::int64_t from, const FileSearchOptions& options) {
        return SearchRegexInFile(path, pattern, direction, from, options);
    });
}

void Viewer::ShowFileHit(const std::function<SearchHit()>& find,
                         const std::function<std::int64_t(std::int64_t)>& lengthAt) {
    const std::string path = state_.CurrentFile;
    const FileStamp scanned = GetFileStamp(path);
    const SearchHit hit = find();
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
    ShowFoundRow(hit.Offset, lengthAt(hit.Offset));
}

void Viewer::SearchFileFromBar(const std::optional<SearchPattern>& pattern, bool backward) {
    ShowFileHit([&] { return FindFromBar(pattern, backward); },
                [&](std::int64_t) { return static_cast<std::int64_t>(pattern->Length()); });
}

SearchHit Viewer::FindTypedFromBar(const std::vector<SearchPattern>& patterns, bool backward,
                                   std::size_t* length) {
    if (patterns.empty()) return {};  // found nowhere, nothing scanned
    std::size_t which = 0;
    const SearchHit hit =
        FindFromBarWith(backward, [&](const std::string& path, SearchDirection direction,
                                      std::int64_t from, const FileSearchOptions& options) {
            const SearchHit found = SearchAnyInFile(path, patterns, direction, from, options);
            which = found.Pattern;
            return found;
        });
    if (hit.Found() && length != nullptr) *length = patterns[which].Length();
    return hit;
}

void Viewer::SearchTypedFromBar(const std::vector<SearchPattern>& patterns, bool backward) {
    std::size_t length = 0;
    ShowFileHit([&] { return FindTypedFromBar(patterns, backward, &length); },
                [&](std::int64_t) { return static_cast<std::int64_t>(length); });
}

void Viewer::SearchShownChars(std::u32string_view typed, bool backward) {
    const bool found = backward ? FindCharsInMemoBack(Memo1, typed) : FindCharsInMemo(Memo1, typed);
    if (!found) Messages.MessageBox(NothingFound, MessageIcon::Information);
}

namespace {

// The shown text searched line by line as UTF-8 (it is Unicode whatever the mode), from the
// caret forwards, or backwards for the last match that begins before the selection.
bool FindRegexInPane(TextPane& memo, const RegexPattern& pattern, bool backward) {
    memo.SetFocus();
    RegexScratch scratch(pattern);
    const CaretPos caret = memo.Caret();
    const std::int64_t selStart = memo.SelStart();
    const std::int64_t count = memo.LineCount();
    for (std::int64_t k = 0; k < count; ++k) {
        const std::int64_t line = backward ? count - 1 - k : k;
        const std::int64_t start = memo.LineStart(line);
        if (!backward && line < caret.Line) continue;
        if (backward && start > selStart) continue;
        const std::u32string chars = memo.LineChars(line);
        std::string utf8;
        std::vector<std::int64_t> charAt;  // the character index of each byte
        for (std::size_t c = 0; c < chars.size(); ++c) {
            const std::size_t before = utf8.size();
            AppendUtf8(utf8, chars[c]);
            charAt.insert(charAt.end(), utf8.size() - before, static_cast<std::int64_t>(c));
        }
        charAt.push_back(static_cast<std::int64_t>(chars.size()));
        const auto byteOf = [&](std::int64_t column) {
            return static_cast<std::size_t>(std::lower_bound(charAt.begin(), charAt.end(), column) -
                                            charAt.begin());
        };
        RegexPattern::LineMatch match;
        if (backward) {
            const std::size_t before = byteOf(selStart - start);
            match = pattern.LastInLine(scratch, utf8, 0, std::min(before, utf8.size() + 1));
        } else {
            std::size_t from = line == caret.Line ? byteOf(caret.Column) : 0;
            match = pattern.FirstInLine(scratch, utf8, from);
            // An empty match where the caret stands: the next one, so that F3 moves on.
            if (match.Found() && match.Length == 0 && line == caret.Line &&
                static_cast<std::size_t>(match.Start) == from && from < utf8.size())
                match = pattern.FirstInLine(scratch, utf8, byteOf(caret.Column + 1));
        }
        if (!match.Found()) continue;
        const std::int64_t first = charAt[static_cast<std::size_t>(match.Start)];
        const std::int64_t end = charAt[static_cast<std::size_t>(match.Start + match.Length)];
        memo.SetSelStart(start + first);
        memo.SetSelLength(end - first);
        return true;
    }
    return false;
}

}  // namespace

void Viewer::SearchRegexThreeWays(const std::optional<std::string>& text, bool backward) {
    if (state_.TextView && !state_.LineView && !state_.WholeFileView) {
        Messages.ShowMessage(PagedTextRefusal);
        return;
    }
    if (!text || text->empty()) {  // as a text that is found nowhere
        if (state_.WholeFileView) {
            SearchShownText(text, backward);
        } else {
            SearchFileFromBar(std::nullopt, backward);
        }
        return;
    }
    // The shown text is Unicode whatever the mode; the file's bytes are the mode's.
    const RegexCompile compiled =
        CompileRegex(state_.WholeFileView ? CodePageMode::Utf8 : ActiveCodePage(), *text);
    if (!compiled.Pattern) {
        Surface.ShowSearchRefusal(compiled.Refusal);
        return;
    }
    const RegexPattern& pattern = *compiled.Pattern;
    if (state_.WholeFileView) {
        if (!FindRegexInPane(Memo1, pattern, backward))
            Messages.MessageBox(NothingFound, MessageIcon::Information);
        return;
    }
    const std::string path = state_.CurrentFile;
    ShowFileHit([&] { return FindFromBar(pattern, backward); },
                [&](std::int64_t offset) {
                    return std::max<std::int64_t>(RegexMatchLengthInFile(path, pattern, offset), 1);
                });
}

// Word wrap off in every branch, also before the refusal.
void Viewer::SearchThreeWays(bool backward) {
    Memo1.SetWordWrap(false);
    const CodePageMode mode = ActiveCodePage();
    const std::u32string typed = DecodeUtf8(Surface.SearchTextUtf8());
    if (regexSearch_) {
        SearchRegexThreeWays(Surface.SearchText1251(), backward);
    } else if (state_.WholeFileView && CodecOf(mode).UnicodeCaseFolding) {
        SearchShownChars(typed, backward);
    } else if (state_.WholeFileView) {
        SearchShownText(To1251Exact(typed), backward);
    } else if (state_.TextView && !state_.LineView) {
        Messages.ShowMessage(PagedTextRefusal);
    } else {
        // The bytes the text has in the encoding the file is read in.
        SearchTypedFromBar(TypedPatternsInMode(mode, typed), backward);
    }
}

void Viewer::SetRegexSearch(bool on) {
    regexSearch_ = on;
    Surface.ShowSearchKind(on);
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
