#pragma once
// The one error the engine raises: a file that cannot be opened or read. Its message
// names the file's full path and the system's reason.

#include <stdexcept>
#include <string>

namespace sorvel {

// What was being done when the file failed; it names the error ("Cannot read file ...").
enum class FileAction { Open, Read, OpenFolder };

class FileError : public std::runtime_error {
public:
    FileError(const std::string& path, const std::string& reason,
              FileAction action = FileAction::Open);
    const std::string& Path() const { return path_; }      // full path, raw bytes
    const std::string& Reason() const { return reason_; }  // the system's reason

    // The error for the calling thread's errno after a failed call on `path`.
    static FileError FromErrno(const std::string& path, int error,
                               FileAction action = FileAction::Open);

private:
    std::string path_;
    std::string reason_;
};

// The path made absolute against the working directory, without resolving links.
std::string FullPath(const std::string& path);

}  // namespace sorvel
