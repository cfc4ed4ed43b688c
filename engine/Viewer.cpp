#include "Viewer.h"

#include <algorithm>
#include <optional>

#include "CodePages.h"
#include "FileAccess.h"
#include "PageRender.h"

namespace sorvel {

namespace {

constexpr std::string_view CaptionLead = " Просмотр файла - ";
constexpr std::string_view CaptionSize = " - Размер : ";
constexpr std::string_view DosLabel = "DOS";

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

std::int64_t Viewer::CalcLinesPerPage() const {
    return sorvel::CalcLinesPerPage(Memo1.Height(), Memo1.FontSizePoints());
}

void Viewer::OpenCurrentFile() {
    State.TextView = false;
    State.LinesPerPage = CalcLinesPerPage();
    if (State.CurrentFile.empty()) return;
    State.ViewFileSize = GetFileSize64(State.CurrentFile);
    std::string caption(CaptionLead);
    caption += State.CurrentFile;
    caption += CaptionSize;
    caption += std::to_string(State.ViewFileSize);
    Surface.SetCaption(caption);

    if (State.ViewFileSize < WholeFileLimit) {
        State.WholeFileView = true;
        ScrollBar1.SetVisible(false);
        Memo1.SetScrollBars(PaneScrollBars::Both);
        Memo1.Clear();
        State.TextView = true;
        const ReadOnlyFile file(State.CurrentFile);
        // A file that shrank since it was measured shows the bytes it still has.
        const std::size_t got =
            file.ReadAt(0, State.FileBuffer.data(), static_cast<std::size_t>(State.ViewFileSize));
        std::string text = BytesToViewText(State.FileBuffer.data(), static_cast<std::int64_t>(got));
        if (Surface.Label3Caption() == DosLabel) text = OemToAnsiText(text);
        Memo1.SetText(text);
        return;
    }
    State.WholeFileView = false;
    SetupPageBar();
    ScrollBar1.SetPosition(0);
    ShowPage();  // also when the position was 0 already
}

void Viewer::SetupPageBar() {
    Memo1.SetScrollBars(PaneScrollBars::None);
    ScrollBar1.SetVisible(true);
    const PageBarRange range = CalcPageBarRange(State.ViewFileSize, State.LinesPerPage);
    ScrollBar1.SetRange(range.Max, range.PageSize, range.LargeChange, range.Enabled);
    // A position dropped to the new Max enabled the bar; a one-page file still ends disabled.
    ScrollBar1.SetEnabled(range.Enabled);
}

void Viewer::ShowPage() {
    if (State.CurrentFile.empty()) return;
    const PageWindow page = CalcPageWindow(ScrollBar1.Position(), ScrollBar1.Max(),
                                           State.LinesPerPage, State.TextView, State.ViewFileSize);
    State.PageOffset = page.Offset;
    Memo1.Clear();
    if (page.Count <= 0) return;
    std::int64_t got = 0;
    {
        const ReadOnlyFile file(State.CurrentFile);
        got = static_cast<std::int64_t>(file.ReadAt(page.Offset, State.FileBuffer.data(),
                                                    static_cast<std::size_t>(page.Count)));
    }
    // Built from the bytes actually read: a file that shrank gives a shorter page.
    const std::uint8_t* bytes = State.FileBuffer.data();
    if (State.TextView) {
        Memo1.SetText(BytesToViewText(bytes, got));
        return;
    }
    for (std::int64_t row = 0; row < got; row += PageRowBytes)
        Memo1.AppendLine(HexRowText(page.Offset + row, bytes + row,
                                    std::min<std::int64_t>(PageRowBytes, got - row)));
}

void Viewer::Memo1KeyDown(NavKey key) {
    if (key == NavKey::Escape) Surface.CloseMainWindow();
    if (State.WholeFileView || Memo1.IsEmpty()) return;
    MoveBar(ScrollBar1, key, State.LinesPerPage);
}

void Viewer::WheelStep(bool up) {
    if (State.WholeFileView) {
        Memo1.ScrollLines(up ? -1 : 1);
        return;
    }
    // A notch steps the bar as the arrow keys do, also while the pane is empty.
    MoveBar(ScrollBar1, up ? NavKey::Up : NavKey::Down, State.LinesPerPage);
}

void Viewer::Button5Click() {
    SetupPageBar();
    Memo1.Clear();
    State.WholeFileView = false;
    State.TextView = !State.TextView;
    Memo1.SetFocus();
    ShowPage();
}

void Viewer::Button1Click() {
    ScrollBar1.SetMax(1);  // a position above 1 drops to 1 and renders
    State.PageOffset = 0;
    ScrollBar1.SetVisible(false);
    Memo1.SetFocus();
    OpenCurrentFile();
}

void Viewer::BitBtn3Click() {
    if (State.CurrentFile.empty()) return;
    Memo1.SetWordWrap(true);
    Memo1.SetScrollBars(PaneScrollBars::Vertical);
    Memo1.SetFocus();
}

void Viewer::FormResize() { State.LinesPerPage = CalcLinesPerPage(); }

}  // namespace sorvel
