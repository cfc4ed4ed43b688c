#pragma once
// The viewing engine: the view state and the commands of the main window, written
// against the text pane, the page bar model, the window surface and the dialogs.
// Everything runs on one thread; page renderings nest inside commands through the page
// bar's change event. Errors are FileError, left to the caller's one error handler.

#include <cstdint>
#include <optional>
#include <string>

#include "CodePageModes.h"
#include "Dialogs.h"
#include "PageBar.h"
#include "TextPane.h"
#include "ViewState.h"
#include "WindowSurface.h"

namespace sorvel {

// The keys the text pane passes to the navigation; everything else is Other.
enum class NavKey { Escape, Up, Down, Home, End, PageUp, PageDown, Other };

class Viewer {
public:
    Viewer(TextPane& memo, PageBar& bar, WindowSurface& surface, Dialogs& dialogs);
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;
    ~Viewer();

    // The view state, as the last command left it; only the engine's commands write it.
    const ViewState& State() const { return state_; }

    // Start-up's reset: no file on view, whole-file view and text page off.
    void ResetView();
    // Makes `path` the file on view without opening it (the caller opens it next).
    void SetCurrentFile(const std::string& path);
    // Opens `path` as the file on view and gives the pane the focus: start-up, the chooser,
    // a dropped file and command-line tools.
    void OpenFile(const std::string& path);
    // A command-line tool's page: the paged view as text (or hex) with `linesPerPage` rows,
    // the page bar at `position`.
    void ShowPagedView(bool textView, std::int64_t linesPerPage, std::int64_t position);

    // Rows per page for the pane's current height and font size.
    std::int64_t CalcLinesPerPage() const;
    // (Re)opens State().CurrentFile: whole text below WholeFileLimit, else the first hex page.
    void OpenCurrentFile();
    // Switches to the paged view and sets the page bar's range from the file's size.
    void SetupPageBar();
    // The work of ScrollBar1Change: renders the page at the bar's position.
    void ShowPage();
    // The text pane's key handler, before the pane's own handling of the key.
    void Memo1KeyDown(NavKey key);
    // One wheel notch anywhere in the program (up: the wheel turned away from the user).
    void WheelStep(bool up);
    // TXT - HEX: into the paged view, text and hex pages in turn.
    void Button5Click();
    // The Open button's work once the chooser is shown: back to the file's first page.
    void Button1Click();
    // Word wrap on (only with a file on view).
    void BitBtn3Click();
    // The window's size changed: rows per page follow the pane's new height.
    void FormResize();
    // The code page cycle WIN -> DOS -> UCODE -> WIN (from UTF-8 or KOI8-R: to WIN).
    void BitBtn1Click();
    // The mode Label3 shows.
    CodePageMode ActiveCodePage() const;
    // Whether the code page menu offers a mode: UCODE only while the file on view is small.
    bool CanChooseCodePage(CodePageMode mode) const;
    // The code page menu: does what the cycle's step into that mode does; UTF-8 and KOI8-R
    // set their labels, give the pane the focus and re-open the file. A mode that cannot be
    // chosen is refused without a change.
    void ChooseCodePage(CodePageMode mode);
    // The search command: in the shown text, refused in text pages, in the file's bytes.
    void RunSearch();
    // The search button: runs the search only with a file on view.
    void Button3Click();
    // Enter in the search field, whatever the shift state.
    void Edit1Enter();

private:
    // Into the paged view with the given page kind, rendered at the bar's position.
    void EnterPagedView(bool textView);
    // Labels, then decoding or re-opening, as a step of the cycle into `mode` does.
    void StepIntoCodePage(CodePageMode mode);
    void SearchShownText(const std::optional<std::string>& pattern);
    void SearchFileBytes(const std::optional<std::string>& pattern);

    ViewState state_;
    TextPane& Memo1;
    PageBar& ScrollBar1;
    WindowSurface& Surface;
    Dialogs& Messages;
};

}  // namespace sorvel
