#pragma once
// Synchronous folder listings for the chooser, by the raw bytes of each name, so that a
// name that is not valid UTF-8 is still listed and can be opened.

#include <QListWidget>
#include <functional>
#include <string>
#include <vector>

#include "ErrorGuard.h"

namespace sorvel {

struct FolderListing {
    std::vector<std::string> Folders;  // sub-folders and links to folders, raw names
    std::vector<std::string> Files;    // regular files and links to them, raw names
};

// Lists `folder`, leaving out hidden names (a leading dot) and anything that is neither a
// folder nor a regular file; both lists are sorted as a user reads them (letter case
// folded). Throws FileError naming the folder when it cannot be read.
FolderListing ListFolder(const std::string& folder);

// The path of `name` inside `folder`; the slash is left out when the folder ends with one.
std::string JoinPath(const std::string& folder, const std::string& name);

// The folders from the root `root` down to `folder` (both included), as full paths.
// `folder` lies inside `root`; a folder outside it yields `root` followed by `folder`.
std::vector<std::string> FolderChain(const std::string& root, const std::string& folder);

// True when `path` is `root` or lies below it (whole parts of the path compared).
bool IsInside(const std::string& root, const std::string& path);

// The last part of a path ("/" for the root itself).
std::string LastPathPart(const std::string& path);

class DriveTable;

// Gives every row of `list` the height `pixels`, whatever the font.
void SetRowHeight(QListWidget& list, int pixels);

// The folder list: the current folder's chain from its drive's root down, then its
// sub-folders. A double-click or Enter enters the folder of the selected row; a single
// click only selects. OnChange runs whenever the list has moved to another folder.
class DirectoryListBox : public QListWidget {
public:
    DirectoryListBox(DriveTable& drives, QWidget* parent);

    const std::string& Directory() const { return directory_; }
    // The root of the drive the list is on.
    std::string Drive() const;
    // Moves to `folder` and reads it. Throws FileError when it cannot be read; the list
    // then stays as it was.
    void SetDirectory(const std::string& folder);
    // Moves to the current folder of the drive at `root`, unless already on that drive.
    void SetDrive(const std::string& root);
    // The files of the folder on view, read with its sub-folders: the file list needs no
    // second listing of the same folder.
    const std::vector<std::string>& Files() const { return files_; }

    std::function<void()> OnChange;
    CommandGuard Guard;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Show(const std::string& folder, const FolderListing& listing);
    void EnterSelected();

    DriveTable& drives_;
    std::string directory_;
    std::vector<std::string> files_;
};

// The file list: the files of one folder, sorted, one selection, no icons. OnClick runs
// whenever a file is selected by the mouse or the keys; OnDblClick on any double-click.
class FileListBox : public QListWidget {
public:
    explicit FileListBox(QWidget* parent);

    const std::string& Directory() const { return directory_; }
    // Shows `files` (raw names, sorted) as the files of `folder`, as the folder list read
    // them.
    void ShowFiles(const std::string& folder, const std::vector<std::string>& files);
    // The raw name of the selected file, empty when none is selected.
    std::string FileName() const;

    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    CommandGuard Guard;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    std::string directory_;
};

}  // namespace sorvel
