#pragma once
// The viewing engine: the view state and the commands of the main window, written
// against the text pane, the page bar model, the window surface and the dialogs.
// Everything runs on one thread; page renderings nest inside commands through the page
// bar's change event. Errors are FileError, left to the caller's one error handler.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "files/FileAccess.h"
#include "search/FileSearch.h"
#include "search/RegexPattern.h"
#include "text/CodePageModes.h"
#include "text/TextPane.h"
#include "view/Commands.h"
#include "view/Dialogs.h"
#include "view/GoToAddress.h"
#include "view/LineRows.h"
#include "view/PageBar.h"
#include "view/PageRender.h"
#include "view/ViewState.h"
#include "view/WindowSurface.h"

namespace sorvel {

class InputCapture;
struct LineViewParts;

// The keys the text pane passes to the navigation; everything else is Other.
enum class NavKey { Escape, Up, Down, Home, End, PageUp, PageDown, Other };

// What a go-to address's text gives: the page bar's position for its row, or the reason it
// is refused.
struct GoToAnswer {
    std::optional<std::int64_t> Position;  // nothing: refused
    std::int64_t Offset = 0;               // the byte it names
    std::string Refusal;                   // one line, Russian
    GoToRefusal Reason = GoToRefusal::None;
};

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
    // Makes `path` the file on view without opening it (the caller opens it next). A path
    // holding a NUL byte is refused with a FileError naming it; the file on view stays.
    void SetCurrentFile(const std::string& path);
    // Opens `path` as the file on view and gives the pane the focus: start-up, the chooser,
    // a dropped file and command-line tools. Refuses a path as SetCurrentFile does.
    void OpenFile(const std::string& path);
    // The command line's files in order, the first opened: "-" is standard input, and a FIFO
    // or pipe (/dev/stdin, <(cmd)) is read as it arrives, both into memory and followed. With
    // more than one, the caption tells which it is: "(1/3)". The in-memory copies stop at
    // `inputLimit` bytes (-1: InputCapture's default, 4 GiB or a quarter of the RAM).
    void OpenCommandLine(const std::vector<std::string>& arguments, std::int64_t inputLimit = -1);
    // Alt+Right (+1) and Alt+Left (-1): the next or previous file of the command line. One
    // that cannot be opened is told, and the step goes on past it.
    void StepFile(int step);
    bool CanStepFile(int step) const;
    // The command table's commands: whether one can run in the view as it is now (the
    // window's entries and keys are enabled by it), and running it; one that cannot run
    // does nothing.
    bool CanRun(Command command) const;
    void Run(Command command);
    // Whether a checkable command is on now: follow, or the active code page.
    bool IsOn(Command command) const;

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
    // `extend` (Shift held): in the line view the key moves the selection's caret end, the
    // view following it; the other views take the key as without it.
    void Memo1KeyDown(NavKey key, bool extend = false);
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
    // set their labels, give the pane the focus and re-open the file, or in the paged view
    // render the page on view again, of the same kind at the same bar position. A mode that
    // cannot be chosen is refused without a change.
    void ChooseCodePage(CodePageMode mode);
    // The search command: in the shown text, refused in text pages, in the file's bytes.
    void RunSearch();
    // The search button: runs the search only with a file on view.
    void Button3Click();
    // Enter in the search field, whatever the shift state.
    void Edit1Enter();

    // Commands beyond the window's designed ones, reached by keys and the context menu.
    // Go to address (paged view only): asks for an offset, then shows its row as a hit.
    void GoToAddress();
    // The go-to command's answer for a typed address, against the file on view, without
    // moving anything.
    GoToAnswer GoTo(std::string_view text) const;
    // The in-file scan the search commands run in the paged views: forwards from the row
    // after the bar's, backwards from the bar's own row, with the progress shown and the stop
    // honoured. No pattern (a text the mode's encoding lacks): found nowhere, nothing scanned.
    SearchHit FindFromBar(const std::optional<SearchPattern>& pattern, bool backward);
    // The same for a regular expression compiled for the mode on view.
    SearchHit FindFromBar(const RegexPattern& pattern, bool backward);
    // The same for a typed text's patterns (TypedPatternsInMode): one scan of them all, the
    // nearest occurrence of any; `length` gets its pattern's length. None: found nowhere.
    SearchHit FindTypedFromBar(const std::vector<SearchPattern>& patterns, bool backward,
                               std::size_t* length = nullptr);
    // The page bar at the row holding `offset` (clamped to Max), that row's address selected
    // (in text pages: the characters of the `length` bytes from `offset`) and the pane
    // focused: where a search hit and a go-to leave the view.
    void ShowFoundRow(std::int64_t offset, std::int64_t length = 1);
    // F3: the last search again, of whichever kind ran last (the search command at first).
    void SearchNext();
    // Shift+F3: the last search backwards: before the bar's row in hex pages, before the
    // selection's start in the shown text.
    void SearchPrevious();
    // Ctrl+B (paged views): asks for bytes in hex (?? for any byte) and finds them exactly,
    // from the row after the bar's, as the search command finds a text.
    void SearchBytes();
    // Ends the running in-file scan at its next event interval: nothing moves, nothing is
    // selected, nothing is said. Opening a file (another, the same again, or none), F5 and
    // start-up's reset do it too: a scan's result is of the file it scanned.
    void StopScan();
    bool Scanning() const { return scans_ > 0; }
    // F5: the file on view read again; the bar keeps its position within the new range.
    void Reload();
    // Follow the file: while on, FollowTick picks up a change of its size. Off by default
    // and off again once another file is opened.
    void SetFollow(bool on);
    bool Following() const { return following_; }
    // The search field's text read as a regular expression (on) or as a text (off, at first);
    // the field shows which.
    void SetRegexSearch(bool on);
    bool RegexSearch() const { return regexSearch_; }
    // One look at the followed file (the window calls it a few times a second): a grown
    // file's bar range grows and a view at its end stays at the end; a shrunk one is shown
    // at its new end; one rewritten in place, or replaced by another file, shows its page
    // (or text) read again, whatever its time of change says. The line view waits for a
    // file under a name that names none (a log rotated) for RotationWait from the first look
    // that found it gone; a later look ends the following with the missing file's error.
    // `now` is the look's time (tests pass their own).
    using FollowClock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds RotationWait{10};
    void FollowTick() { FollowTick(FollowClock::now()); }
    void FollowTick(FollowClock::time_point now);

    // The line view (Ctrl+L): the file's lines in the mode, from the line holding the page's
    // first byte, numbered in the margin as the count reaches them (the line's byte offset,
    // "#N", until then). Only from the paged views; TXT - HEX leaves it.
    void ShowLineView();
    bool CanShowLineView() const;
    // `sorvel --read`: the file on view in the mode its encoding is found in and, when the
    // paged view shows it, in the line view at its start.
    void ReadAsText();
    // The line view's top row's first byte, and its rows on view.
    std::int64_t LineViewTop() const;
    // The line view's margin waits for the count (the window calls LineCountTick a few
    // times a second meanwhile: the first starts the count, in the background after the
    // first page is shown, and one shows the numbers once counted).
    bool LineNumbersPending() const;
    void LineCountTick();
    // Whether the line view's count has reached the file's end.
    bool LinesCounted() const;
    // What copying gives in the line view: the selection's bytes read from the file, which
    // may reach far beyond the page on view, decoded in the mode to UTF-8 (as the pane shows
    // them, without the margin, a line's rows joined, lines ended by LF); empty for no
    // selection, and for one over LineCopyLimit, which is refused (said unless `quiet`).
    // Nothing in the other views, whose pane copies its own text.
    std::optional<std::string> LineViewCopy(bool quiet = false);
    // What LineViewCopy(true) gives, held to be read later (the selection clipboard's, read
    // only when another program asks): nullopt outside the line view, an empty copy for no
    // selection, one over LineCopyLimit or a file gone; the text itself up to HeldReadAtOnce.
    std::optional<HeldCopy> LineViewHeldCopy();
    static constexpr std::int64_t HeldReadAtOnce = std::int64_t{64} << 10;
    // Whether the line view holds a selection to copy, though none of it be on view.
    bool LineViewSelected();
    static constexpr std::int64_t LineCopyLimit = std::int64_t{64} << 20;
    // Ctrl+D: the mode of the file's encoding chosen when it can be.
    void ChooseFoundCodePage();

private:
    // Into the paged view with the given page kind, rendered at the bar's position.
    void EnterPagedView(bool textView);
    // Labels, then decoding or re-opening, as a step of the cycle into `mode` does.
    void StepIntoCodePage(CodePageMode mode);
    // The search command's three ways by the view, forward or backward.
    void SearchThreeWays(bool backward);
    void SearchShownText(const std::optional<std::string>& pattern, bool backward);
    // The same with the field's text as a regular expression; a refused one is said at the
    // field before anything is searched.
    void SearchRegexThreeWays(const std::optional<std::string>& text, bool backward);
    // Where the paged views' searches start: the row after the bar's, or the bar's own row.
    std::int64_t BarSearchFrom(bool backward) const;
    // The bytes of the paged view's page at the bar's position.
    PageWindow PageOnView() const;
    // The same by Unicode's simple case folding, in the modes that fold so.
    void SearchShownChars(std::u32string_view typed, bool backward);

    // FollowTick's work once the file's stamp changed; a FileError ends the following.
    void FollowChange(std::int64_t size);
    // F5 and follow in the whole-file view, keeping the reading position.
    void ReloadWholeText();
    // The whole-file view's file grown large, shown paged where it was read.
    void ShowGrownText(std::optional<std::int64_t> topByte);
    void ShowPageEnd();
    // The bar's position of the last page: Max, or in text pages the whole text page that
    // ends at the file's end; and whether the page on view reaches the file's end.
    std::int64_t EndPagePosition() const;
    bool PageAtEnd() const;
    // Text pages: selects the characters the bytes [offset, offset + length) show, where
    // the page on view holds them and its text shows them.
    void SelectPageBytes(std::int64_t offset, std::int64_t length);
    // The bytes of the file, the caption with its size.
    void MeasureFile();
    // The caption for the file on view at its measured size.
    void ComposeCaption();

    // A file of the command line: read where it is, or from its in-memory copy.
    struct ListedFile {
        std::string Argument;
        std::shared_ptr<InputCapture> Capture;
    };
    // The command line's file on view, if the file on view is one.
    const ListedFile* ListedOnView() const;
    void OpenListed(std::size_t index);
    // The zoom: the pane's font size, rows per page from it, the page on view again.
    void SetFontSize(int points);
    // g and G: the paged view's first and last page, the whole text's start and end.
    void ToFileEdge(bool end);
    // A follow tick's look at a captured input on view: the caption says when it has ended.
    void FollowInputEnd();
    std::vector<ListedFile> files_;
    std::size_t fileIndex_ = 0;
    bool inputEnded_ = false;  // the captured input on view had ended at the last look
    // One scan at a time: while one runs, a search command starts nothing, and the window
    // is told so. True when it was refused.
    bool RefusedWhileScanning();
    // Runs an in-file scan with its progress shown and the stop honoured; nothing when it
    // was stopped or refused (another runs), else the offset found or -1.
    std::optional<std::int64_t> Scan(
        const std::function<SearchHit(const FileSearchOptions&)>& scan);
    // FindFromBar's scan from the bar's row in the search's direction, with `search` the
    // file search proper (literal or regular expression).
    using FileScan = std::function<SearchHit(const std::string& path, SearchDirection direction,
                                             std::int64_t from, const FileSearchOptions& options)>;
    SearchHit FindFromBarWith(bool backward, const FileScan& search);
    // A scan's end, however it ends: the progress goes, the stop is reset after the last.
    void EndScan();
    // Paged views: FindFromBar, then a hit shows its row, none is said, a stop changes
    // nothing.
    void SearchFileFromBar(const std::optional<SearchPattern>& pattern, bool backward);
    // Its work for any scan: `find` runs it, `lengthAt` gives a hit's length in bytes.
    void ShowFileHit(const std::function<SearchHit()>& find,
                     const std::function<std::int64_t(std::int64_t)>& lengthAt);
    // Of several patterns (a typed text's forms), the nearest occurrence of any.
    void SearchTypedFromBar(const std::vector<SearchPattern>& patterns, bool backward);
    // The byte search's scan from the bar's row, forward or backward.
    void SearchLastBytes(bool backward);

    enum class SearchKind { Text, Bytes };
    SearchKind lastSearch_ = SearchKind::Text;
    BytePattern lastBytes_;       // the last byte search's pattern
    std::string lastBytesText_;   // as it was typed
    int scans_ = 0;               // in-file scans running: 0 or 1
    std::stop_source stopScans_;  // renewed once the outermost scan has ended
    bool following_ = false;
    FileStamp followedStamp_;  // as the last look found it
    // The first look of the line view's follow that found no file under the name, while
    // none has been found since.
    std::optional<FollowClock::time_point> goneSince_;
    bool regexSearch_ = false;

    // The line view's parts (ViewerLines.cpp): entered at the line holding `offset`, or with
    // `atLine` false at the row holding it.
    void EnterLineView(std::int64_t offset, bool atLine = true);
    // SetupPageBar without the rendering a dropped position raises: the caller renders once.
    void SetupPageBarQuietly();
    // The bar moved to the page about to be rendered, without rendering it.
    void SetBarQuietly(std::int64_t position);
    void LeaveLineView();
    std::int64_t LineRowsPerPage() const;
    // The one rendering of a line view command: the page from the row at `top`, filled from
    // below at the file's end, the bar moved to it without a second rendering.
    void ShowLinesFrom(std::int64_t top);
    void ShowLinePage();
    void LineKey(NavKey key);
    // The line view's selection: the pane's taken into file bytes when the user changed it,
    // and the part on view put into the pane; a key moving its caret end.
    void TakeLineSelection();
    void PlaceLineSelection();
    void ExtendLineSelection(NavKey key);
    // The file byte at a pane character of the rows shown, and the pane character of a byte
    // (one before the rows shown: their start; one after them: their end).
    std::int64_t LineByteAt(std::int64_t index);
    std::int64_t LineIndexOf(std::int64_t byte);
    void MoveLines(std::int64_t count);
    // Where the line view's searches start: after the hit on view, else at the top row.
    std::int64_t LineSearchFrom(bool backward) const;
    void ShowLineHit(std::int64_t offset, std::int64_t length);
    void GoToLine();
    // Follow in the line view: grown, shrunk, or replaced under its name.
    void FollowLines();
    // The note for the encoding found when it is not the mode's, once per file opened.
    void NoteFoundEncoding();
    // The mode of the encoding the file on view is found in. Found again only when the file
    // changed since, so that opening's note and then Ctrl+D (or --read) read it once.
    std::optional<CodePageMode> FoundCodePage();
    std::unique_ptr<LineViewParts> lines_;
    bool quietBar_ = false;     // the bar is being moved to the page already rendered
    std::string detectedPath_;  // the file whose encoding was last found on opening
    struct FoundEncodingOf {
        std::string Path;
        FileStamp Stamp;  // the file as it was when its encoding was found
        std::optional<CodePageMode> Mode;
    };
    std::optional<FoundEncodingOf> found_;

    ViewState state_;
    // The file offset of each character of the text page on view (its first byte).
    std::vector<std::int64_t> pageCharOffsets_;
    TextPane& Memo1;
    PageBar& ScrollBar1;
    WindowSurface& Surface;
    Dialogs& Messages;
};

}  // namespace sorvel
