#include "view/Viewer.h"

#include <algorithm>
#include <optional>

#include "files/FileAccess.h"
#include "files/FileError.h"
#include "text/CodePageModes.h"
#include "view/LineView.h"
#include "view/PageRender.h"

namespace sorvel {

namespace {

// The system takes a path up to its first NUL: a path holding one would open a shorter
// name than the one shown. The refusal shows each NUL as \0, which every font draws.
void RequireNoNul(const std::string& path) {
    if (path.find('\0') == std::string::npos) return;
    std::string visible;
    for (const char c : path) {
        if (c == '\0') {
            visible += "\\0";
        } else {
            visible += c;
        }
    }
    throw FileError(visible, FileFault::NulInName);
}

// Rows a wheel notch moves the line view.
constexpr std::int64_t LineWheelRows = 3;

// The position a navigation key moves the bar to, or nothing when the key leaves it.
std::optional<std::int64_t> NavTarget(NavKey key, std::int64_t position, std::int64_t barMax,
                                      std::int64_t linesPerPage) {
    switch (key) {
        case NavKey::Up:
            if (position > 1) return position - 1;
            break;
        case NavKey::Down:
            if (position < barMax) return position + 1;
            break;
        case NavKey::Home:
            return 1;
        case NavKey::End:
            return barMax;
        case NavKey::PageUp:
            return position > linesPerPage ? position - linesPerPage : 1;
        case NavKey::PageDown:
            if (position < barMax) return position + linesPerPage;  // the bar clamps
            break;
        case NavKey::Escape:
        case NavKey::Other:
            break;
    }
    return std::nullopt;
}

// Moves the bar as the navigation key would; a key that leaves it changes nothing.
void MoveBar(PageBar& bar, NavKey key, std::int64_t linesPerPage) {
    const auto target = NavTarget(key, bar.Position(), bar.Max(), linesPerPage);
    if (target) bar.SetPosition(*target);
}

}  // namespace

Viewer::Viewer(TextPane& memo, PageBar& bar, WindowSurface& surface, Dialogs& dialogs)
    : Memo1(memo), ScrollBar1(bar), Surface(surface), Messages(dialogs) {
    ScrollBar1.OnChange = [this] { ShowPage(); };
}

// The bar may outlive the viewer; it must not call back into a viewer that is gone.
Viewer::~Viewer() { ScrollBar1.OnChange = nullptr; }

void Viewer::ResetView() {
    StopScan();
    state_.CurrentFile.clear();
    following_ = false;
    state_.TextView = false;
    state_.WholeFileView = false;
}

void Viewer::SetCurrentFile(const std::string& path) {
    RequireNoNul(path);
    StopScan();  // its result would be applied to this file
    // Following is of the file on view: another file ends it, the same one re-opened does not.
    if (path != state_.CurrentFile) following_ = false;
    state_.CurrentFile = path;
}

void Viewer::OpenFile(const std::string& path) {
    SetCurrentFile(path);
    OpenCurrentFile();
    Memo1.SetFocus();
}

std::int64_t Viewer::CalcLinesPerPage() const {
    return sorvel::CalcLinesPerPage(Memo1.Height(), Memo1.FontSizePoints());
}

void Viewer::OpenCurrentFile() {
    LeaveLineView();
    state_.TextView = false;
    state_.LinesPerPage = CalcLinesPerPage();
    if (state_.CurrentFile.empty()) return;
    MeasureFile();
    NoteFoundEncoding();

    if (state_.ViewFileSize < WholeFileLimit) {
        state_.WholeFileView = true;
        ScrollBar1.SetVisible(false);
        Memo1.SetScrollBars(PaneScrollBars::Both);
        Memo1.Clear();
        state_.TextView = true;
        const ReadOnlyFile file(state_.CurrentFile);
        // A file that shrank since it was measured shows the bytes it still has.
        const std::size_t got =
            file.ReadAt(0, state_.FileBuffer.data(), static_cast<std::size_t>(state_.ViewFileSize));
        Memo1.SetChars(DecodeWholeFile(ActiveCodePage(), BytesView(state_.FileBuffer.data(),
                                                                   static_cast<std::int64_t>(got)))
                           .Chars);
        return;
    }
    state_.WholeFileView = false;
    // The first page, rendered once whether or not the bar moves.
    SetupPageBarQuietly();
    SetBarQuietly(0);
    ShowPage();
}

void Viewer::MeasureFile() {
    // A file whose size reads 0 but that has bytes is the small file they make.
    state_.ViewFileSize = GetContentSize64(state_.CurrentFile, WholeFileLimit - 1);
    ComposeCaption();
}

void Viewer::SetupPageBar() {
    Memo1.SetScrollBars(PaneScrollBars::None);
    ScrollBar1.SetVisible(true);
    const PageBarRange range = CalcPageBarRange(state_.ViewFileSize, state_.LinesPerPage);
    ScrollBar1.SetRange(range.Max, range.PageSize, range.LargeChange, range.Enabled);
    // A position dropped to the new Max enabled the bar; a one-page file still ends disabled.
    ScrollBar1.SetEnabled(range.Enabled);
}

void Viewer::SetupPageBarQuietly() {
    quietBar_ = true;
    SetupPageBar();
    quietBar_ = false;
}

void Viewer::SetBarQuietly(std::int64_t position) {
    quietBar_ = true;
    ScrollBar1.SetPosition(position);
    quietBar_ = false;
}

void Viewer::ShowPage() {
    // The whole text is no page: a bar moved meanwhile (a scan's late hit) must not empty it.
    if (quietBar_ || state_.CurrentFile.empty() || state_.WholeFileView) return;
    if (state_.LineView) {
        ShowLinesFrom(ScrollBar1.Position());  // the row holding the bar's byte
        return;
    }
    const PageWindow page = PageOnView();
    state_.PageOffset = page.Offset;
    if (page.Count <= 0) {
        Memo1.Clear();
        return;
    }
    std::int64_t got = 0;
    const int context = state_.TextView ? PageContextBytes(ActiveCodePage()) : 0;
    std::string before(static_cast<std::size_t>(std::min<std::int64_t>(context, page.Offset)),
                       '\0');
    std::string after(static_cast<std::size_t>(context), '\0');
    try {
        const ReadOnlyFile file(state_.CurrentFile);
        got = static_cast<std::int64_t>(file.ReadAt(page.Offset, state_.FileBuffer.data(),
                                                    static_cast<std::size_t>(page.Count)));
        before.resize(file.ReadAt(page.Offset - std::ssize(before), before.data(), before.size()));
        after.resize(got < page.Count ? 0
                                      : file.ReadAt(page.Offset + got, after.data(), after.size()));
    } catch (...) {
        Memo1.Clear();  // no page of a file that cannot be read
        throw;
    }
    // Built from the bytes actually read: a file that shrank gives a shorter page.
    const std::uint8_t* bytes = state_.FileBuffer.data();
    if (state_.TextView) {
        DecodedText text =
            DecodePageChars(ActiveCodePage(), before, BytesView(bytes, got), after, page.Offset);
        Memo1.SetChars(text.Chars);
        pageCharOffsets_ = std::move(text.Offsets);
        return;
    }
    // The page reaches the pane in one step, not one relayout per row.
    std::string rows;
    for (std::int64_t row = 0; row < got; row += PageRowBytes) {
        rows += HexRowText(page.Offset + row, bytes + row,
                           std::min<std::int64_t>(PageRowBytes, got - row));
        rows += "\r\n";
    }
    Memo1.SetRowsText(rows);
}

void Viewer::Memo1KeyDown(NavKey key, bool extend) {
    if (key == NavKey::Escape) Surface.CloseMainWindow();
    if (state_.LineView) {
        if (extend && key != NavKey::Escape && key != NavKey::Other)
            ExtendLineSelection(key);
        else
            LineKey(key);
        return;
    }
    if (state_.WholeFileView || Memo1.IsEmpty()) return;
    MoveBar(ScrollBar1, key, state_.LinesPerPage);
}

void Viewer::WheelStep(bool up) {
    if (state_.LineView) {
        MoveLines(up ? -LineWheelRows : LineWheelRows);
        return;
    }
    if (state_.WholeFileView) {
        Memo1.ScrollLines(up ? -1 : 1);
        return;
    }
    // A notch steps the bar as the arrow keys do, also while the pane is empty.
    MoveBar(ScrollBar1, up ? NavKey::Up : NavKey::Down, state_.LinesPerPage);
}

void Viewer::EnterPagedView(bool textView) {
    LeaveLineView();
    SetupPageBar();
    if (state_.CurrentFile.empty()) Memo1.Clear();  // else the page below is the one write
    state_.WholeFileView = false;
    state_.TextView = textView;
    Memo1.SetFocus();
    ShowPage();
}

void Viewer::Button5Click() {
    if (state_.LineView) {
        // Out of the line view: the hex page of its top row's byte.
        const std::int64_t position = lines_->Top / PageRowBytes + 1;
        LeaveLineView();
        SetupPageBarQuietly();
        SetBarQuietly(position);
        state_.TextView = true;
    }
    EnterPagedView(!state_.TextView);
}

// As the window gets there: the file opened, the rows set, TXT - HEX, then the bar moved.
void Viewer::ShowPagedView(bool textView, std::int64_t linesPerPage, std::int64_t position) {
    state_.LinesPerPage = linesPerPage;
    EnterPagedView(textView);
    ScrollBar1.SetPosition(position);
}

void Viewer::Button1Click() {
    ScrollBar1.SetMax(1);  // a position above 1 drops to 1 and renders
    state_.PageOffset = 0;
    ScrollBar1.SetVisible(false);
    Memo1.SetFocus();
    OpenCurrentFile();
}

void Viewer::BitBtn3Click() {
    if (state_.CurrentFile.empty()) return;
    Memo1.SetWordWrap(true);
    Memo1.SetScrollBars(PaneScrollBars::Vertical);
    Memo1.SetFocus();
}

PageWindow Viewer::PageOnView() const {
    return CalcPageWindow(ScrollBar1.Position(), ScrollBar1.Max(), state_.LinesPerPage,
                          state_.TextView, state_.ViewFileSize);
}

// The page is rendered again at the new rows per page, so the next PgDn skips no row that
// was never shown.
void Viewer::FormResize() {
    state_.LinesPerPage = CalcLinesPerPage();
    if (state_.LineView) {
        ShowLinePage();
    } else if (!state_.CurrentFile.empty() && !state_.WholeFileView) {
        SetupPageBarQuietly();
        ShowPage();
    }
}

}  // namespace sorvel
