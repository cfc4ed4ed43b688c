#pragma once
// The parts of the main window the engine writes besides the pane and the page bar:
// the caption, the two code page labels, the search field, a long scan's progress and
// closing the window.
//
// Threading: called only on the thread that runs the engine's commands (the GUI thread),
// a scan's progress included: a scan reports on its caller's thread, never on its own.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/CodePages.h"
#include "view/ScanProgress.h"

namespace sorvel {

class WindowSurface {
public:
    virtual ~WindowSurface() = default;
    // The window's caption; UTF-8 text, except that a path in it is passed as raw bytes.
    virtual void SetCaption(std::string_view caption) = 0;
    // Label3 shows the active code page ("WIN", "DOS", "UCODE", "UTF-8" or "KOI8-R"), which
    // the view state holds; the engine never reads it back.
    virtual void SetLabel3Caption(std::string_view caption) = 0;
    virtual void SetLabel4Caption(std::string_view caption) = 0;
    // The search field's text in Windows-1251, or nothing when it holds a character that
    // Windows-1251 lacks (such a text can occur nowhere).
    virtual std::optional<std::string> SearchText1251() const = 0;
    // The search field's text as typed, in UTF-8.
    virtual std::string SearchTextUtf8() const = 0;
    // Asks the main window to close (the program ends when the current command returns).
    virtual void CloseMainWindow() = 0;
    // A running in-file scan's progress, told at every event interval; the window shows it
    // once the scan has run ScanProgressDelaySeconds. Ended once, however the scan ends.
    virtual void ShowScanProgress(const ScanProgress& progress) { (void)progress; }
    // A note beside the running scan's progress, shown at once, until the scan ends.
    virtual void ShowScanNote(std::string_view note) { (void)note; }
    virtual void EndScanProgress() {}
    // The Open button's chooser shown; the search field focused with its text selected.
    virtual void OpenChooser() {}
    virtual void FocusSearchField() {}
    // A one-line note in the pane's corner (UTF-8), which the next key clears, as does an
    // empty note. Whether the surface shows notes: a surface that does not is spared finding
    // a file's encoding.
    virtual bool ShowsNotes() const { return false; }
    virtual void ShowNote(std::string_view note) { (void)note; }
    // Whether the search field's text is a regular expression (else a text), shown in it.
    virtual void ShowSearchKind(bool regex) { (void)regex; }
    // Why the field's text is refused (one line, UTF-8), shown at the field, which gets the
    // focus with its text selected.
    virtual void ShowSearchRefusal(std::string_view reason) { (void)reason; }
};

// A window surface held in plain strings; for tests and command-line tools.
class MemorySurface : public WindowSurface {
public:
    void SetCaption(std::string_view caption) override { Caption.assign(caption); }
    void SetLabel3Caption(std::string_view caption) override { Label3.assign(caption); }
    void SetLabel4Caption(std::string_view caption) override { Label4.assign(caption); }
    std::optional<std::string> SearchText1251() const override { return SearchText; }
    // SearchUtf8 where a test types any text, else SearchText read as 1251.
    std::string SearchTextUtf8() const override {
        if (SearchUtf8) return *SearchUtf8;
        return SearchText ? Utf8Of(From1251(*SearchText)) : std::string();
    }
    void CloseMainWindow() override { ++CloseRequests; }
    void ShowScanProgress(const ScanProgress& progress) override {
        Progress.push_back(progress);
        if (OnScanProgress) OnScanProgress(progress);
    }
    void ShowScanNote(std::string_view note) override { Notes.emplace_back(note); }
    void EndScanProgress() override { ++ProgressEnds; }
    void OpenChooser() override { ++ChooserShown; }
    void FocusSearchField() override { ++SearchFieldFocused; }
    bool ShowsNotes() const override { return NotesShown; }
    void ShowNote(std::string_view note) override {
        PaneNote.assign(note);
        if (!note.empty()) PaneNotes.emplace_back(note);
    }
    void ShowSearchKind(bool regex) override { RegexShown = regex; }
    void ShowSearchRefusal(std::string_view reason) override { Refusals.emplace_back(reason); }

    std::string Caption = "  Sorvel - просмотр содержимого файлов  V1.0";
    std::string Label3 = "WIN";
    std::string Label4 = "UCODE  DOS";
    std::optional<std::string> SearchText = std::string();
    std::optional<std::string> SearchUtf8;
    int CloseRequests = 0;
    std::vector<ScanProgress> Progress;
    int ProgressEnds = 0;
    std::vector<std::string> Notes;  // the scan's notes
    int ChooserShown = 0;
    int SearchFieldFocused = 0;
    bool NotesShown = false;
    std::vector<std::string> PaneNotes;  // the notes shown in the pane's corner
    std::string PaneNote;                // the one on view
    bool RegexShown = false;
    std::vector<std::string> Refusals;  // the search field's
    // Runs at each report: a test's stand-in for what the user does meanwhile.
    std::function<void(const ScanProgress&)> OnScanProgress;
};

}  // namespace sorvel
