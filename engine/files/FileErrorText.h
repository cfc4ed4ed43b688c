#pragma once
// The Russian texts of a file error, as the window shows them: "Не удалось открыть файл «…»:
// нет такого файла или каталога". The system's reason comes from glibc's Russian messages
// where a Russian locale is installed, else from our own texts of the reasons that occur.
// Safe for concurrent use.

#include <string>
#include <string_view>

#include "files/FileError.h"

namespace sorvel {

// The whole message: what failed, the full path in «», and the reason.
std::string RussianMessage(const FileError& error);

// The reason alone, starting in lower case.
std::string RussianReason(const FileError& error);

// Our own Russian text for errno `error` (glibc's wording), empty where we have none.
std::string_view OwnRussianReason(int error);

// glibc's Russian text for errno `error`, empty where no Russian locale is installed or its
// messages are not Russian (LANGUAGE names another language).
std::string SystemRussianReason(int error);

}  // namespace sorvel
