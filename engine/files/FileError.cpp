/*
 * Builds the English message of a failed file operation from the action, the full path and the
 * reason. The public constructors and FromErrno all end in the private-style four-argument one,
 * which also keeps the parts so that Reason can give the cause without the path.
 */
#include "files/FileError.h"

#include <locale.h>
#include <string.h>

#include <filesystem>

namespace sorvel {

std::string FullPath(const std::string& path) {
    // An empty path stays empty instead of becoming the current folder; a relative one is kept as
    // given if that folder cannot be determined.
    if (path.empty() || path.front() == '/') return path;
    std::error_code error;
    const auto absolute = std::filesystem::absolute(std::filesystem::path(path), error);
    return error ? path : absolute.string();
}

namespace {

// Each text ends with an opening quote, which the constructor closes after the path.
const char* ActionText(FileAction action) {
    switch (action) {
        case FileAction::Read:
            return "Cannot read file \"";
        case FileAction::OpenFolder:
            return "Cannot open folder \"";
        case FileAction::Open:
            break;
    }
    return "Cannot open file \"";
}

std::string EnglishReason(FileFault fault, int error) {
    switch (fault) {
        case FileFault::NotRegularFile:
            return "Not a regular file";
        case FileFault::NulInName:
            return "File name contains a NUL byte (shown as \\0)";
        case FileFault::System:
            break;
    }
    // Not std::strerror: its text follows the process's locale, and this one is English.
    static const locale_t english = ::newlocale(LC_ALL_MASK, "C", locale_t{});
    // Without the locale the number still identifies the error.
    if (english == locale_t{}) return "Error " + std::to_string(error);
    return ::strerror_l(error, english);
}

}  // namespace

// The error number matters only for FileFault::System; the other faults have fixed texts and pass
// 0.
FileError::FileError(const std::string& path, FileAction action, FileFault fault, int error)
    : std::runtime_error(ActionText(action) + FullPath(path) + "\". " +
                         EnglishReason(fault, error)),
      path_(FullPath(path)),
      action_(action),
      fault_(fault),
      errno_(error) {}

FileError::FileError(const std::string& path, int error, FileAction action)
    : FileError(path, action, FileFault::System, error) {}

FileError::FileError(const std::string& path, FileFault fault, FileAction action)
    : FileError(path, action, fault, 0) {}

std::string FileError::Reason() const { return EnglishReason(fault_, errno_); }

FileError FileError::FromErrno(const std::string& path, int error, FileAction action) {
    return FileError(path, error, action);
}

}  // namespace sorvel
