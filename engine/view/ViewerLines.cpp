// The line view: a file's lines, found around any byte, moved by rows, numbered from a count
// in the background; and the encoding found for a file, told in a note.
#include <algorithm>
#include <charconv>

#include "files/FileAccess.h"
#include "files/FileError.h"
#include "text/EncodingDetect.h"
#include "view/GoToAddress.h"
#include "view/LineView.h"
#include "view/PageRender.h"
#include "view/Viewer.h"

namespace sorvel {
namespace {

// How far back the line view looks for the start of the line it enters at: a longer line
// is entered at the row holding the byte.
constexpr std::int64_t LineLookBack = std::int64_t{64} * 1024;
constexpr std::string_view LinePrompt =
    "Адрес: 1F400 или 0x1F400, #128000 (десятичный), 50%; строка: :1000";

// A number's digits after `lead`, made in a buffer: GCC 12 at -O3 warns of an overlap in
// appending to_string's result to a string.
std::string Decimal(std::int64_t number, std::string_view lead = {}) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    std::string text(lead);
    text.append(digits, static_cast<std::size_t>(end - digits));
    return text;
}

int Digits(std::int64_t number) {
    int digits = 1;
    for (; number >= 10; number /= 10) ++digits;
    return digits;
}

void AppendAscii(std::u32string& text, std::string_view ascii) {
    for (const char c : ascii) text += static_cast<char32_t>(c);
}

// The margin of a row: its line's number or "#offset", right-aligned, and a blank.
void AppendMargin(std::u32string& text, std::int64_t width, std::string_view mark) {
    text.append(static_cast<std::size_t>(
                    std::max<std::int64_t>(width - static_cast<std::int64_t>(mark.size()), 0)),
                U' ');
    AppendAscii(text, mark);
    text += U' ';
}

// ":N" as a line number, or nothing when the text is no such thing.
std::optional<std::int64_t> LineNumberText(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!text.starts_with(':')) return std::nullopt;
    text.remove_prefix(1);
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) return std::int64_t{0};
    return number;
}

// The byte of a row at a column of its characters (its end past them), and the column of a
// byte of the row.
std::int64_t ByteAtColumn(LineRows& rows, const LineRow& row, std::int64_t column) {
    if (column <= 0) return row.Start;
    const DecodedText text = LineRowText(rows.Mode(), rows.Bytes(row), row.Start == 0, true);
    if (column >= std::ssize(text.Chars)) return row.End;
    return row.Start + text.Offsets[static_cast<std::size_t>(column)];
}

std::int64_t ColumnOfByte(LineRows& rows, const LineRow& row, std::int64_t byte) {
    const DecodedText text = LineRowText(rows.Mode(), rows.Bytes(row), row.Start == 0, true);
    if (byte >= row.End) return std::ssize(text.Chars);
    return std::lower_bound(text.Offsets.begin(), text.Offsets.end(), byte - row.Start) -
           text.Offsets.begin();
}

}  // namespace

bool Viewer::CanShowLineView() const {
    return !state_.CurrentFile.empty() && !state_.WholeFileView && !state_.LineView;
}

void Viewer::ShowLineView() {
    if (CanShowLineView()) EnterLineView(state_.PageOffset);
}

void Viewer::ReadAsText() {
    ChooseFoundCodePage();
    if (!state_.WholeFileView && !state_.LineView) EnterLineView(0);
}

std::int64_t Viewer::LineViewTop() const { return lines_ ? lines_->Top : 0; }

void Viewer::EnterLineView(std::int64_t offset, bool atLine) {
    lines_ = std::make_unique<LineViewParts>(state_.CurrentFile, state_.ViewFileSize, state_.Mode);
    lines_->FollowedInode = GetFileStamp(state_.CurrentFile).Inode;
    state_.LineView = true;
    state_.WholeFileView = false;
    Memo1.SetScrollBars(PaneScrollBars::None);
    ScrollBar1.SetVisible(true);
    Memo1.SetFocus();
    ShowLinesFrom(atLine ? lines_->Rows.LineStartNear(offset, LineLookBack) : offset);
}

void Viewer::LeaveLineView() {
    if (state_.LineView) Memo1.SetWrapIndent(0);
    state_.LineView = false;
    lines_.reset();
}

std::int64_t Viewer::LineRowsPerPage() const {
    const std::int64_t rows = Memo1.RowsInView();
    return std::max<std::int64_t>(rows > 0 ? rows : state_.LinesPerPage, 1);
}

void Viewer::ShowLinesFrom(std::int64_t top) {
    lines_->Top = top;
    ShowLinePage();
}

void Viewer::ShowLinePage() {
    LineViewParts& view = *lines_;
    TakeLineSelection();  // before the page it was made on goes
    LineRows& rows = view.Rows;
    const auto perPage = static_cast<std::size_t>(LineRowsPerPage());
    std::vector<LineRow>& page = view.Page;
    page.assign(1, rows.RowAt(view.Top));
    for (LineRow row = page.back(); page.size() < perPage && rows.Forward(row);)
        page.push_back(row);
    // At the file's end the page is filled from above, so the last row sits at the bottom.
    std::vector<LineRow> above;
    for (LineRow row = page.front(); page.size() + above.size() < perPage && rows.Back(row);)
        above.push_back(row);
    page.insert(page.begin(), above.rbegin(), above.rend());
    view.Top = page.front().Start;

    // Line numbers once the count has passed the top row; its byte offsets until then.
    const std::optional<std::int64_t> lfsBefore = view.Index->LfsBefore(view.Top);
    view.NumbersShown = lfsBefore.has_value();
    view.MarginWidth = Digits(rows.Size()) + 2;
    std::int64_t number = lfsBefore.value_or(0) + (page.front().LineStart ? 0 : 1);
    std::u32string text;
    for (const LineRow& row : page) {
        if (!text.empty()) text += U"\r\n";
        std::string mark;
        if (row.LineStart) mark = lfsBefore ? Decimal(++number) : Decimal(row.Start, "#");
        AppendMargin(text, view.MarginWidth - 1, mark);
        text += rows.Text(row);
    }
    state_.PageOffset = view.Top;
    const std::int64_t pageBytes = std::max<std::int64_t>(page.back().Next - view.Top, 1);
    quietBar_ = true;
    ScrollBar1.SetRange(std::max<std::int64_t>(rows.Size(), 1), pageBytes, pageBytes,
                        rows.Size() > 0);
    ScrollBar1.SetPosition(view.Top);
    quietBar_ = false;
    // A wrapped line's later rows go on after the margin, under the text of its first.
    Memo1.SetWrapIndent(static_cast<int>(view.MarginWidth));
    Memo1.SetChars(text);
    view.Shown = page;
    PlaceLineSelection();
    // With word wrap a long line takes several of the pane's rows: the page is the lines in
    // sight, so that PgDn goes on after the last one shown.
    const std::int64_t whole = Memo1.LinesInView();
    if (whole < static_cast<std::int64_t>(page.size()))
        page.resize(static_cast<std::size_t>(whole));
}

void Viewer::MoveLines(std::int64_t count) {
    LineViewParts& view = *lines_;
    LineRow row = view.Rows.RowAt(view.Top);
    // Down goes as far as the rows after the page reach, so the last row stays at the bottom.
    for (LineRow last = view.Page.back(); count > 0 && view.Rows.Forward(last); --count)
        view.Rows.Forward(row);
    for (; count < 0 && view.Rows.Back(row); ++count) {
    }
    if (row.Start != view.Top) ShowLinesFrom(row.Start);
}

void Viewer::LineKey(NavKey key) {
    LineViewParts& view = *lines_;
    const std::int64_t perPage = LineRowsPerPage();
    const bool atEnd = view.Page.back().Next >= view.Rows.Size();
    switch (key) {
        case NavKey::Up:
            MoveLines(-1);
            break;
        case NavKey::Down:
            MoveLines(1);
            break;
        case NavKey::PageUp:
            MoveLines(-perPage);
            break;
        case NavKey::PageDown:
            if (!atEnd) ShowLinesFrom(view.Page.back().Next);
            break;
        case NavKey::Home:
            if (view.Top != 0) ShowLinesFrom(0);
            break;
        case NavKey::End:
            if (!atEnd) ShowLinesFrom(view.Rows.Size());
            break;
        case NavKey::Escape:
        case NavKey::Other:
            break;
    }
}

void Viewer::LineCountTick() {
    if (!LineNumbersPending()) return;
    if (!lines_->Counting) lines_->StartCount();
    if (lines_->Index->CountedBytes() >= lines_->Top) ShowLinePage();
}

bool Viewer::LineNumbersPending() const {
    return state_.LineView && lines_ && (!lines_->NumbersShown || !lines_->Counting);
}

bool Viewer::LinesCounted() const { return lines_ && lines_->Index->Complete(); }

std::int64_t Viewer::LineSearchFrom(bool backward) const {
    const LineViewParts& view = *lines_;
    const bool hitOnView =
        view.LastHit >= view.Top && !view.Page.empty() && view.LastHit < view.Page.back().Next;
    if (hitOnView) return backward ? view.LastHit : view.LastHit + 1;
    return view.Top;
}

std::optional<std::string> Viewer::LineViewCopy(bool quiet) {
    if (!state_.LineView || !lines_) return std::nullopt;
    TakeLineSelection();
    const LineViewParts& view = *lines_;
    if (view.SelAnchor < 0) return std::string();
    const auto [from, to] = std::minmax(view.SelAnchor, view.SelCaret);
    if (to - from > LineCopyLimit) {
        // Not a part of it: a copy cut short would pass for the whole.
        if (!quiet) Messages.ShowMessage("Не скопировано: выделено больше 64 МБ");
        return std::string();
    }
    return lines_->Rows.CopyText(from, to);
}

std::optional<HeldCopy> Viewer::LineViewHeldCopy() {
    if (!state_.LineView || !lines_) return std::nullopt;
    TakeLineSelection();
    const LineViewParts& view = *lines_;
    if (view.SelAnchor < 0) return HeldCopy{};
    const auto [from, to] = std::minmax(view.SelAnchor, view.SelCaret);
    HeldCopy copy{view.Rows.Path(),
                  GetFileStamp(view.Rows.Path()),
                  view.Rows.Mode(),
                  std::min(from, view.Rows.Size()),
                  std::min(to, view.Rows.Size()),
                  {}};
    if (to - from > LineCopyLimit || copy.Stamp.Inode == 0) return HeldCopy{};
    // A short one read now is still there to paste once a followed file has grown.
    if (copy.To - copy.From <= HeldReadAtOnce)
        copy.Text = lines_->Rows.CopyText(copy.From, copy.To);
    return copy;
}

bool Viewer::LineViewSelected() {
    if (!state_.LineView || !lines_) return false;
    TakeLineSelection();
    return lines_->SelAnchor >= 0 && lines_->SelAnchor != lines_->SelCaret;
}

std::int64_t Viewer::LineByteAt(std::int64_t index) {
    LineViewParts& view = *lines_;
    std::size_t row = 0;
    while (row + 1 < view.Shown.size() &&
           Memo1.LineStart(static_cast<std::int64_t>(row) + 1) <= index)
        ++row;
    const std::int64_t column =
        index - Memo1.LineStart(static_cast<std::int64_t>(row)) - view.MarginWidth;
    return ByteAtColumn(view.Rows, view.Shown[row], column);
}

std::int64_t Viewer::LineIndexOf(std::int64_t byte) {
    LineViewParts& view = *lines_;
    const std::vector<LineRow>& shown = view.Shown;
    std::size_t row = 0;
    while (row + 1 < shown.size() && byte >= shown[row].Next) ++row;
    const std::int64_t column = byte < shown[row].Start ? 0
                                : byte >= shown[row].Next && row + 1 == shown.size()
                                    ? ColumnOfByte(view.Rows, shown[row], shown[row].End)
                                    : ColumnOfByte(view.Rows, shown[row], byte);
    return Memo1.LineStart(static_cast<std::int64_t>(row)) + view.MarginWidth + column;
}

void Viewer::TakeLineSelection() {
    LineViewParts& view = *lines_;
    if (view.Shown.empty()) return;  // nothing rendered yet: the pane holds no page
    const std::int64_t anchor = Memo1.SelAnchor();
    const std::int64_t caret = Memo1.SelCaret();
    if (anchor == view.PlacedAnchor && caret == view.PlacedCaret) return;
    // Extended from the end the view put there (Shift and a click, or a key): the anchor
    // stays in the file where it was, though it may lie off the page.
    if (anchor != view.PlacedAnchor || view.SelAnchor < 0) view.SelAnchor = LineByteAt(anchor);
    view.SelCaret = LineByteAt(caret);
    view.PlacedAnchor = anchor;
    view.PlacedCaret = caret;
}

void Viewer::PlaceLineSelection() {
    LineViewParts& view = *lines_;
    if (view.SelAnchor >= 0 && !view.Shown.empty())
        Memo1.SetSelection(LineIndexOf(view.SelAnchor), LineIndexOf(view.SelCaret));
    view.PlacedAnchor = Memo1.SelAnchor();
    view.PlacedCaret = Memo1.SelCaret();
}

void Viewer::ExtendLineSelection(NavKey key) {
    LineViewParts& view = *lines_;
    LineRows& rows = view.Rows;
    TakeLineSelection();
    if (view.SelAnchor < 0) view.SelAnchor = view.SelCaret = LineByteAt(Memo1.SelCaret());
    // The caret goes by rows, keeping its column, or to the file's start or end.
    LineRow row = rows.RowAt(view.SelCaret);
    const std::int64_t column = ColumnOfByte(rows, row, view.SelCaret);
    const std::int64_t perPage = LineRowsPerPage();
    std::int64_t steps = 0;
    switch (key) {
        case NavKey::Up:
            steps = -1;
            break;
        case NavKey::Down:
            steps = 1;
            break;
        case NavKey::PageUp:
            steps = -perPage;
            break;
        case NavKey::PageDown:
            steps = perPage;
            break;
        case NavKey::Home:
            view.SelCaret = 0;
            break;
        case NavKey::End:
            view.SelCaret = rows.Size();
            break;
        case NavKey::Escape:
        case NavKey::Other:
            return;
    }
    if (steps != 0) {
        for (; steps > 0 && rows.Forward(row); --steps) {
        }
        for (; steps < 0 && rows.Back(row); ++steps) {
        }
        view.SelCaret = ByteAtColumn(rows, row, column);
    }
    row = rows.RowAt(view.SelCaret);
    // The view follows the caret: its row on top when above the page, at the bottom below.
    const std::int64_t pageEnd = view.Page.back().Next;
    const bool below = view.SelCaret >= pageEnd && pageEnd < rows.Size();
    if (view.SelCaret < view.Top) {
        ShowLinesFrom(row.Start);
    } else if (below) {
        for (std::int64_t up = 1; up < perPage && rows.Back(row); ++up) {
        }
        ShowLinesFrom(row.Start);
    } else {
        PlaceLineSelection();
    }
}

void Viewer::ShowLineHit(std::int64_t offset, std::int64_t length) {
    LineViewParts& view = *lines_;
    LineRows& rows = view.Rows;
    view.LastHit = offset;
    // The hit's line on top, with the row before it above for context; in a long line, the
    // rows just before the hit's.
    LineRow row = rows.RowAt(offset);
    const std::int64_t perPage = LineRowsPerPage();
    for (std::int64_t back = 0; back < perPage / 2 && !row.LineStart && rows.Back(row); ++back) {
    }
    if (row.LineStart && perPage > 2) rows.Back(row);
    ShowLinesFrom(row.Start);
    for (std::size_t index = 0; index < view.Page.size(); ++index) {
        const LineRow& hitRow = view.Page[index];
        if (offset < hitRow.Start || offset >= hitRow.Next) continue;
        const std::string bytes = rows.Bytes(hitRow);
        const auto before = static_cast<std::size_t>(std::min(offset, hitRow.End) - hitRow.Start);
        const auto through = static_cast<std::size_t>(
            std::min(offset + std::max<std::int64_t>(length, 1), hitRow.End) - hitRow.Start);
        const bool atStart = hitRow.Start == 0;
        const auto column = static_cast<std::int64_t>(
            LineRowText(rows.Mode(), std::string_view(bytes).substr(0, before), atStart)
                .Chars.size());
        const auto end = static_cast<std::int64_t>(
            LineRowText(rows.Mode(), std::string_view(bytes).substr(0, through), atStart)
                .Chars.size());
        Memo1.SetSelStart(Memo1.LineStart(static_cast<std::int64_t>(index)) + view.MarginWidth +
                          column);
        Memo1.SetSelLength(std::max<std::int64_t>(end - column, 0));
        break;
    }
    // The hit is the selection, for a copy and for Shift to extend.
    view.SelAnchor = offset;
    view.SelCaret = offset + std::max<std::int64_t>(length, 0);
    view.PlacedAnchor = Memo1.SelAnchor();
    view.PlacedCaret = Memo1.SelCaret();
    Memo1.SetFocus();
}

void Viewer::GoToLine() {
    if (!lines_->Counting) lines_->StartCount();  // a line number asks for the count
    const std::int64_t size = state_.ViewFileSize;
    const LineIndex& index = *lines_->Index;
    // ":N" is line N once counted; anything else an address, as in the paged views.
    const auto target = [&index, size](std::string_view text) -> GoToTarget {
        const std::optional<std::int64_t> line = LineNumberText(text);
        if (!line) return ParseGoToAddress(text, size);
        if (*line < 1) return {0, "Номер строки — целое число от 1: :1000"};
        if (const std::optional<std::int64_t> start = index.LineStart(*line)) return {*start, {}};
        if (index.Complete()) return {0, Decimal(index.Lines(), "Строк в файле: ")};
        return {0, Decimal(*line, "Строки ещё считаются: ") + "-я пока не найдена"};
    };
    TextRequest request;
    request.Caption = "Переход";
    request.Prompt = std::string(LinePrompt);
    request.Initial = Decimal(index.LineNumberAt(lines_->Top).value_or(1), ":");
    request.Check = [target](std::string_view text) { return target(text).Refusal; };
    const std::optional<std::string> text = Messages.AskText(request);
    if (!text) return;
    const GoToTarget found = target(*text);
    if (!found.Ok() || !lines_) return;
    ShowLinesFrom(lines_->Rows.LineStartNear(found.Offset, LineLookBack));
    Memo1.SetFocus();
}

void Viewer::FollowLines() {
    LineViewParts& view = *lines_;
    const FileStamp stamp = GetFileStamp(state_.CurrentFile);
    if (stamp.Inode == 0) {
        view.FollowedInode = 0;  // renamed or deleted: FollowTick waits for a file under it
        return;
    }
    // A file that appears under the name is a new one, even where it reuses the inode of one
    // deleted.
    const bool replaced = stamp.Inode != view.FollowedInode;
    const bool shrank = !replaced && stamp.Size < state_.ViewFileSize;
    const bool grew = !replaced && stamp.Size > state_.ViewFileSize;
    const bool atEnd = view.Page.empty() || view.Page.back().Next >= view.Rows.Size();
    MeasureFile();
    // Grown (a log written to): the rows and the count go on where they were.
    if (grew && view.Grow(state_.CurrentFile, state_.ViewFileSize)) {
        if (atEnd)
            ShowLinesFrom(state_.ViewFileSize);
        else
            ShowLinePage();
        return;
    }
    const std::int64_t top = view.Top;
    EnterLineView(replaced ? 0 : shrank || atEnd ? state_.ViewFileSize : top, false);
    if (replaced) Surface.ShowNote("Файл заменён новым — показан с начала");
    if (shrank) Surface.ShowNote("Файл укорочен");
}

void Viewer::NoteFoundEncoding() {
    if (!Surface.ShowsNotes() || state_.CurrentFile == detectedPath_) return;
    detectedPath_ = state_.CurrentFile;
    std::optional<CodePageMode> mode;
    try {
        mode = FoundCodePage();
    } catch (const FileError&) {
        return;  // the opening says what is wrong with the file
    }
    if (!mode || *mode == state_.Mode || !CanChooseCodePage(*mode)) return;
    const ModeCodec& codec = CodecOf(*mode);
    std::string note = "Похоже на ";
    note += codec.Caption;
    note += " — ";
    note += codec.Key.empty() ? "Ctrl+D" : codec.Key;
    Surface.ShowNote(note);
}

std::optional<CodePageMode> Viewer::FoundCodePage() {
    // Taken first: a change while the encoding is found makes the next call find it again.
    const FileStamp stamp = GetFileStamp(state_.CurrentFile);
    if (found_ && stamp.Inode != 0 && found_->Path == state_.CurrentFile && found_->Stamp == stamp)
        return found_->Mode;
    const std::optional<CodePageMode> mode = ModeOfEncoding(DetectFileEncoding(state_.CurrentFile));
    found_ = FoundEncodingOf{state_.CurrentFile, stamp, mode};
    return mode;
}

void Viewer::ChooseFoundCodePage() {
    if (state_.CurrentFile.empty()) return;
    const std::optional<CodePageMode> mode = FoundCodePage();
    if (mode && *mode != state_.Mode) ChooseCodePage(*mode);
}

}  // namespace sorvel
