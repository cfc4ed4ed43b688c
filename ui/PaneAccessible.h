#pragma once
// The text pane as assistive technologies see it: its text, character count, caret and
// selection, and text at an offset by character, word and line (QAccessibleTextInterface),
// with the caret, the selection and a new text announced. Built on the pane's public
// methods only. Qt asks for it only where the user's session has accessibility on, so
// nothing is made or started otherwise; the announcements then return at once.
// Offsets are Qt's: UTF-16 units of the pane's characters, a CR LF counted as its two,
// every other character shown by its glyph as the pane draws it (a TAB stays a TAB).
// Threading: GUI thread only.

#include <cstdint>

namespace sorvel {

class QtTextPane;

// Lets Qt build the pane's accessible interface when it asks for one; once per program.
void InstallPaneAccessibility();

// Tell assistive technologies that the caret or the selection moved, or that the text
// changed (a new page: told once, after the commands that make it have run).
void AnnounceCaret(QtTextPane& pane);
void AnnounceText(QtTextPane& pane);

// The accessible offset of the pane's character index, and back (clamped to the text).
int AccessibleOffset(const QtTextPane& pane, std::int64_t index);
std::int64_t PaneIndex(const QtTextPane& pane, int offset);

}  // namespace sorvel
