#pragma once
// The chooser's folder list and file list: synchronous listings shown by the raw bytes of
// each name, so that a name that is not valid UTF-8 is still listed and can be opened.

#include <QListWidget>
#include <functional>
#include <string>
#include <vector>

#include "ErrorGuard.h"
#include "files/ChooserPaths.h"

namespace sorvel {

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
    // Enter on a selected file opens it, as a double-click does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::string directory_;
};

}  // namespace sorvel
