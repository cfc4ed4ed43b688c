// The command table's commands on the viewer: when each can run, and what it runs.
#include <algorithm>

#include "view/Viewer.h"

namespace sorvel {

// Decides for each command whether it can run now, whether it shows as on, and what it runs. Run
// asks CanRun itself before acting, so a command whose condition has lapsed since it was offered
// does nothing. The answers are worked out from the viewer's state, the pane's font size and the
// file list at every call, with nothing remembered between calls. Code page commands are told
// apart through ModeOfCommand and handled ahead of the switches, so the cases there cover the
// rest. Keys and edge jumps go on to the handlers that serve the view on display.
bool Viewer::CanRun(Command command) const {
    // A running scan takes no command away: a search then is refused with a note, opening
    // and F5 stop the scan first.
    if (command == Command::Close || command == Command::FindField) return true;
    const bool fileOnView = !state_.CurrentFile.empty();
    // The line view counts as paged too, since entering it clears WholeFileView.
    const bool paged = fileOnView && !state_.WholeFileView;
    const int points = Memo1.FontSizePoints();
    // Must come before the switch, whose default refuses whatever it doesn't list, code pages
    // included.
    if (const std::optional<CodePageMode> mode = ModeOfCommand(command))
        return CanChooseCodePage(*mode);
    switch (command) {
        case Command::Open:
        case Command::RegexSearch:
            return true;
        case Command::SearchNext:
        case Command::SearchPrevious:
        case Command::Reload:
        case Command::Follow:
        case Command::ToStart:
        case Command::ToEnd:
            return fileOnView;
        case Command::SearchBytes:
        case Command::GoToAddress:
        case Command::PageDown:
        case Command::PageUp:
            return paged;
        case Command::LineView:
            return CanShowLineView();
        case Command::DetectEncoding:
            return fileOnView;
        case Command::NextFile:
            return CanStepFile(+1);
        case Command::PreviousFile:
            return CanStepFile(-1);
        case Command::ZoomIn:
            // Strict bounds here and below: at the largest size zooming in is refused, so Run
            // never asks for a step that the clamp in SetFontSize would swallow.
            return points < LargestFontPoints;
        case Command::ZoomOut:
            return points > SmallestFontPoints;
        case Command::ZoomReset:
            return points != DesignedFontPoints;
        default:
            return false;
    }
}

bool Viewer::IsOn(Command command) const {
    if (command == Command::Follow) return Following();
    if (command == Command::RegexSearch) return regexSearch_;
    const std::optional<CodePageMode> mode = ModeOfCommand(command);
    // A command that stands for no code page gives an empty mode and so reads as off.
    return mode && ActiveCodePage() == *mode;
}

void Viewer::Run(Command command) {
    // Callers needn't ask first, and the cases below can count on their conditions, such as a file
    // being on view for ToStart.
    if (!CanRun(command)) return;
    if (const std::optional<CodePageMode> mode = ModeOfCommand(command)) {
        ChooseCodePage(*mode);
        return;
    }
    switch (command) {
        case Command::Open:
            Surface.OpenChooser();
            Button1Click();
            break;
        case Command::Close:
            Surface.CloseMainWindow();
            break;
        case Command::FindField:
            Surface.FocusSearchField();
            break;
        case Command::SearchNext:
            SearchNext();
            break;
        case Command::SearchPrevious:
            SearchPrevious();
            break;
        case Command::SearchBytes:
            SearchBytes();
            break;
        case Command::GoToAddress:
            GoToAddress();
            break;
        case Command::Reload:
            Reload();
            break;
        case Command::Follow:
            // Follow and RegexSearch are toggles: each passes the opposite of the state that IsOn
            // reports.
            SetFollow(!Following());
            break;
        case Command::LineView:
            ShowLineView();
            break;
        case Command::RegexSearch:
            SetRegexSearch(!regexSearch_);
            break;
        case Command::PageDown:
            Memo1KeyDown(NavKey::PageDown);
            break;
        case Command::PageUp:
            Memo1KeyDown(NavKey::PageUp);
            break;
        case Command::ToStart:
            ToFileEdge(false);
            break;
        case Command::ToEnd:
            ToFileEdge(true);
            break;
        case Command::DetectEncoding:
            ChooseFoundCodePage();
            break;
        case Command::NextFile:
            StepFile(+1);
            break;
        case Command::PreviousFile:
            StepFile(-1);
            break;
        case Command::ZoomIn:
            SetFontSize(Memo1.FontSizePoints() + 1);
            break;
        case Command::ZoomOut:
            SetFontSize(Memo1.FontSizePoints() - 1);
            break;
        case Command::ZoomReset:
            SetFontSize(DesignedFontPoints);
            break;
        default:
            break;
    }
}

void Viewer::SetFontSize(int points) {
    // A size outside the range is held to its nearer end, and the pane must have it before
    // FormResize works from the font.
    Memo1.SetFontSizePoints(std::clamp(points, SmallestFontPoints, LargestFontPoints));
    FormResize();  // the rows per page follow the font as they follow the pane's height
}

void Viewer::ToFileEdge(bool end) {
    // Pages and the line view hold only part of the file, so its edges are reached through the key
    // handler, not by moving within the pane's text.
    if (!state_.WholeFileView) {
        Memo1KeyDown(end ? NavKey::End : NavKey::Home);
        return;
    }
    // The end is the index just past the last character: for a text of 500 characters the caret
    // goes to 500.
    const std::int64_t at = end ? static_cast<std::int64_t>(Memo1.Text().size()) : 0;
    Memo1.SetSelStart(at);
    Memo1.SetSelLength(0);
    // Comes last because setting the selection scrolls to the caret, which would undo an earlier
    // scroll.
    Memo1.SetFirstVisibleIndex(at);
}

}  // namespace sorvel
