#pragma once
// The window's commands in one table: what each is called in the menus, its keys and where
// they act, and which menu lists it. The window makes one action of each row, its keys and
// menus from the table and its enabled state from Viewer::CanRun; Viewer::Run runs it.
// Constant: safe for concurrent use.

#include <optional>
#include <span>
#include <string_view>

#include "text/CodePageModes.h"

namespace sorvel {

enum class Command {
    Open,            // the Open button
    Close,           // the exit button
    FindField,       // to the search field, its text selected
    SearchNext,      // F3
    SearchPrevious,  // Shift+F3
    SearchBytes,
    RegexSearch,  // the search field's text as a regular expression, on and off
    GoToAddress,
    Reload,
    Follow,
    LineView,  // the file read as lines
    PageDown,  // as PgDn and PgUp in the paged view
    PageUp,
    ToStart,  // the file's start and end
    ToEnd,
    NextFile,  // of the command line's files
    PreviousFile,
    ZoomIn,  // the pane's font size
    ZoomOut,
    ZoomReset,
    DetectEncoding,  // the mode of the encoding found (Ctrl+D)
    // One for each code page mode, in the order of CodePageModes.
    ModeWin,
    ModeDos,
    ModeUcode,
    ModeUtf8,
    ModeKoi8r,
};

// The command that chooses a code page mode, and the mode a command chooses.
Command CodePageCommand(CodePageMode mode);
std::optional<CodePageMode> ModeOfCommand(Command command);

enum class CommandMenu { None, Context, CodePage };

struct CommandRow {
    Command Id;
    std::string_view Text;  // the menu entry's text (Russian)
    // Keys in the portable key text ("Ctrl+G", "Shift+F3"), several separated by ", ":
    // those of the whole window, and those of the text pane alone (less's letters).
    std::string_view WindowKeys;
    std::string_view PaneKeys;
    CommandMenu Menu = CommandMenu::None;
    bool Checkable = false;  // on and off (follow), or one of a group (the code pages)
};

// Every command, in the order the menus list them.
std::span<const CommandRow> CommandTable();
const CommandRow& RowOf(Command command);

// The pane's font size: the designed one and the zoom's bounds, in points.
inline constexpr int DesignedFontPoints = 10;
inline constexpr int SmallestFontPoints = 6;
inline constexpr int LargestFontPoints = 36;

}  // namespace sorvel
