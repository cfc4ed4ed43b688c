#pragma once
// The application's one error handler, at the boundary between Qt's event dispatch and
// our commands: an error ends the command and is shown; nothing crosses into Qt.

#include <functional>

#include "Dialogs.h"

namespace sorvel {

// Runs a command; a FileError (or, as a last resort, any std::exception) ends it and is
// shown in a critical message box with the error's message. True when it ran to its end.
bool RunGuarded(Dialogs& dialogs, const std::function<void()>& command);

}  // namespace sorvel
