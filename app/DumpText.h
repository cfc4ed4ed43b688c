#pragma once
// sorvel-dump's text at the command line's edges: arguments typed in the locale's encoding
// into the engine's Windows-1251, and messages made harmless for a terminal.
// Both read the locale's encoding: call setlocale(LC_CTYPE, "") first.

#include <optional>
#include <string>
#include <string_view>

namespace sorvel {

// A text argument as Windows-1251, converted as the window's search field converts what is
// typed into it; nothing when it holds a character 1251 lacks (then nothing can match). An
// argument that is not valid in the locale's encoding (a script passing 1251 bytes, or any
// non-ASCII byte in the C locale) is taken as the Windows-1251 bytes it is.
std::optional<std::string> ArgumentTo1251(std::string_view argument);
// A text argument's characters, read in the locale's encoding; an argument that is not valid
// there is taken as the Windows-1251 bytes it is.
std::u32string ArgumentChars(std::string_view argument);

// The text with every control character but the line end LF, and every byte that is not
// valid in the locale's encoding, written as \xNN, so that a file name or an argument in a
// message cannot drive the terminal.
std::string TerminalSafe(std::string_view text);

}  // namespace sorvel
