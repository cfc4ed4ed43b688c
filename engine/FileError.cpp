/*
 * Builds the exception for a file that cannot be opened, with the absolute path and the reason in
 * its message.
 */
#include "FileError.h"

#include <cstring>
#include <filesystem>

namespace sorvel {

std::string FullPath(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    std::error_code error;
    // With an error_code a failure does not throw here, and the path is returned as given.
    const auto absolute = std::filesystem::absolute(std::filesystem::path(path), error);
    return error ? path : absolute.string();
}

FileError::FileError(const std::string& path, const std::string& reason)
    : std::runtime_error("Cannot open file \"" + FullPath(path) + "\". " + reason),
      path_(FullPath(path)),
      reason_(reason) {}

FileError FileError::FromErrno(const std::string& path, int error) {
    return FileError(path, std::strerror(error));
}

}  // namespace sorvel
