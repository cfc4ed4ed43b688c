#pragma once
// The application's one error handler, at the boundary between Qt's event dispatch and
// our commands: an error ends the command and is shown; nothing crosses into Qt.

#include <functional>
#include <string_view>

#include "view/Dialogs.h"

namespace sorvel {

// What the box says of an error that is no FileError: memory ran out, or the lead before
// the error's own text.
inline constexpr std::string_view OutOfMemoryText = "Недостаточно памяти";
inline constexpr std::string_view InternalErrorLead = "Внутренняя ошибка: ";

// Runs a command; a FileError (or, as a last resort, any std::exception) ends it and is
// shown in a critical message box, in Russian (RussianMessage for a FileError). True when
// it ran to its end. GUI thread only, as the dialogs it shows.
bool RunGuarded(Dialogs& dialogs, const std::function<void()>& command);

// Runs a command at the boundary of a window event and shows the FileError it raises;
// true when the command ran to its end. The secondary windows get the main window's.
using CommandGuard = std::function<bool(const std::function<void()>&)>;
// Runs `command` through `guard`, or directly when there is no guard.
void RunThrough(const CommandGuard& guard, const std::function<void()>& command);

}  // namespace sorvel
