#pragma once
// The one error the engine raises: a file that cannot be opened or read. It carries what was
// being done, the file's full path and why it failed (the system's errno, or a refusal of our
// own), so each reader renders it in its own language: what() is the English message
// (sorvel-dump, logs), RussianMessage (files/FileErrorText.h) the window's.
// Immutable once made: safe to read from any thread.

#include <stdexcept>
#include <string>

namespace sorvel {

// What was being done when the file failed; it names the error ("Cannot read file ...").
enum class FileAction { Open, Read, OpenFolder };

// Why: the system's errno, or a refusal of the program's own.
enum class FileFault {
    System,          // Errno() holds the reason
    NotRegularFile,  // a FIFO, socket or device: refused without blocking
    NulInName,       // the system would take the path only up to its first NUL
};

class FileError : public std::runtime_error {
public:
    // A failed system call on `path` with errno `error`.
    FileError(const std::string& path, int error, FileAction action = FileAction::Open);
    // A refusal of our own (not FileFault::System).
    FileError(const std::string& path, FileFault fault, FileAction action = FileAction::Open);

    const std::string& Path() const { return path_; }  // full path, raw bytes
    FileAction Action() const { return action_; }
    FileFault Fault() const { return fault_; }
    int Errno() const { return errno_; }  // 0 unless Fault() is System
    std::string Reason() const;           // the reason in English

    // The error for errno `error` after a failed call on `path`.
    static FileError FromErrno(const std::string& path, int error,
                               FileAction action = FileAction::Open);

private:
    FileError(const std::string& path, FileAction action, FileFault fault, int error);

    std::string path_;
    FileAction action_;
    FileFault fault_;
    int errno_;
};

// The path made absolute against the working directory, without resolving links.
std::string FullPath(const std::string& path);

}  // namespace sorvel
