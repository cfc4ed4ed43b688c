#pragma once
// TFB, the file chooser: a drive box, a folder list and a file list in a small window that
// stays on top and is not modal. A double-click on a file opens it in the main window.

#include <QLabel>
#include <QWidget>
#include <string>
#include <vector>

#include "DirListing.h"
#include "DriveList.h"
#include "view/Viewer.h"

namespace sorvel {

// Where the chooser starts: the drives and the folder it shows first.
struct ChooserPlaces {
    std::vector<Drive> Drives;
    std::string Folder;
};
// The mounted drives and the program's working folder.
ChooserPlaces CurrentPlaces();

class TFB : public QWidget {
    Q_OBJECT
public:
    // `guard` is the program's error handler: the handlers' errors are shown through it.
    TFB(Viewer& viewer, CommandGuard guard, ChooserPlaces places = CurrentPlaces(),
        QWidget* parent = nullptr);

    // The handlers pass the drive to the folder list and the folder to the file list.
    void DriveComboBox1Change();
    void DirectoryListBox1Change();
    void FileListBox1Click();
    void FileListBox1DblClick();

    // The file list's hint (tooltip); empty means none is shown.
    QString FileListHint() const { return fileListHint_; }

    DriveComboBox* DriveComboBox1 = nullptr;
    DirectoryListBox* DirectoryListBox1 = nullptr;
    FileListBox* FileListBox1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    // Esc closes the chooser.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls(const std::string& folder);
    void LayOut();
    void SetFileListHint(const QString& hint);
    // Hidden, the main window active again.
    void BackToMainWindow();

    Viewer& viewer_;
    CommandGuard guard_;
    DriveTable drives_;
    QString fileListHint_;
};

}  // namespace sorvel
