#include "files/FileError.h"

#include <cstring>
#include <filesystem>

namespace sorvel {

std::string FullPath(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    std::error_code error;
    const auto absolute = std::filesystem::absolute(std::filesystem::path(path), error);
    return error ? path : absolute.string();
}

namespace {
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
}  // namespace

FileError::FileError(const std::string& path, const std::string& reason, FileAction action)
    : std::runtime_error(ActionText(action) + FullPath(path) + "\". " + reason),
      path_(FullPath(path)),
      reason_(reason) {}

FileError FileError::FromErrno(const std::string& path, int error, FileAction action) {
    return FileError(path, std::strerror(error), action);
}

}  // namespace sorvel
