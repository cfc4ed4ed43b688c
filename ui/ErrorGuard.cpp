#include "ErrorGuard.h"

#include <exception>

#include "files/FileError.h"

namespace sorvel {

bool RunGuarded(Dialogs& dialogs, const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (const FileError& error) {
        dialogs.MessageBox(error.what(), MessageIcon::Critical);
    } catch (const std::exception& error) {
        dialogs.MessageBox(error.what(), MessageIcon::Critical);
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
