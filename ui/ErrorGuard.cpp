/*
 * Turns an exception thrown by a command into a critical message box and a false result, or hands
 * the command to a guard when one is set.
 */
#include "ErrorGuard.h"

#include <exception>
#include <new>
#include <string>

#include "files/FileError.h"
#include "files/FileErrorText.h"

namespace sorvel {

bool RunGuarded(Dialogs& dialogs, const std::function<void()>& command) {
    // The handlers are tried in order, so std::exception has to stay last: std::bad_alloc derives
    // from it and would lose its own text.
    try {
        command();
        return true;
    } catch (const FileError& error) {
        dialogs.MessageBox(RussianMessage(error), MessageIcon::Critical);
    } catch (const std::bad_alloc&) {
        dialogs.MessageBox(OutOfMemoryText, MessageIcon::Critical);
    } catch (const std::exception& error) {
        dialogs.MessageBox(std::string(InternalErrorLead) + error.what(), MessageIcon::Critical);
    }
    return false;
}

void RunThrough(const CommandGuard& guard, const std::function<void()>& command) {
    if (guard) {
        guard(command);
    } else {
        command();
    }
}

}  // namespace sorvel
