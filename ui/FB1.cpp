/*
 * Builds the chooser window and passes a choice down a chain: a new drive moves the folder list,
 * whose OnChange refills the file list, and a double-click there hands the joined path to the
 * viewer. The start folder is read directly instead, before the callbacks are attached. The guard
 * is copied into the three controls first, so that an error in that reading can already be shown.
 * Leaving the chooser only hides it, so its controls live on for the next showing.
 */
#include "FB1.h"

#include <unistd.h>
#include <QKeyEvent>
#include <QShowEvent>
#include <QTextDocument>
#include <climits>

#include "DesignedFont.h"
#include "Glyphs.h"
#include "OuterSize.h"

namespace sorvel {
namespace {

// The window's outer bounds, frame and title bar included.
const QRect OuterBounds(254, 176, 166, 628);

QLabel* MakeCaption(const char* text, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(DesignedFont("Arial", 13, true));
    return label;
}

std::string WorkingFolder() {
    char buffer[PATH_MAX];
    // getcwd fails when the working folder has been removed or its path does not fit the buffer;
    // the root then stands in.
    return ::getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string("/");
}

}  // namespace

ChooserPlaces CurrentPlaces() { return {MountedDrives(), WorkingFolder()}; }

TFB::TFB(Viewer& viewer, CommandGuard guard, ChooserPlaces places, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint),
      viewer_(viewer),
      guard_(std::move(guard)),
      drives_(std::move(places.Drives), places.Folder) {
    setWindowTitle("FB");
    setFont(DesignedFont("MS Sans Serif", 11));
    // Closing the main window ends the program even while the chooser is shown.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowIcon(WindowIcon());
    // Only places.Drives was moved from, so places.Folder is still whole here.
    CreateControls(places.Folder);
    LayOut();
    PlaceOnScreen(*this, OuterBounds);
}

void TFB::CreateControls(const std::string& folder) {
    DriveComboBox1 = new DriveComboBox(drives_, folder, this);
    DirectoryListBox1 = new DirectoryListBox(drives_, this);
    FileListBox1 = new FileListBox(this);
    StaticText1 = MakeCaption("Выбери папку ", this);
    StaticText2 = MakeCaption("Выбери файл ", this);
    SetRowHeight(*DirectoryListBox1, 16);
    SetRowHeight(*FileListBox1, 13);
    SetFileListHint(QString::fromUtf8("Это файл"));

    DriveComboBox1->Guard = guard_;
    DirectoryListBox1->Guard = guard_;
    FileListBox1->Guard = guard_;
    // The start folder is shown before the handlers are attached: the hint keeps its text.
    RunThrough(guard_, [&] {
        // When SetDirectory throws, ShowFiles is skipped; with a guard that shows the error,
        // construction goes on and the callbacks below are still attached.
        DirectoryListBox1->SetDirectory(folder);
        FileListBox1->ShowFiles(folder, DirectoryListBox1->Files());
    });
    DriveComboBox1->OnChange = [this] { DriveComboBox1Change(); };
    DirectoryListBox1->OnChange = [this] { DirectoryListBox1Change(); };
    FileListBox1->OnClick = [this] { FileListBox1Click(); };
    FileListBox1->OnDblClick = [this] { FileListBox1DblClick(); };

    setTabOrder(DriveComboBox1, DirectoryListBox1);
    setTabOrder(DirectoryListBox1, FileListBox1);
}

void TFB::LayOut() {
    DriveComboBox1->setGeometry(6, 0, 145, 19);
    StaticText1->setGeometry(8, 24, 102, 20);
    DirectoryListBox1->setGeometry(6, 40, 145, 193);
    StaticText2->setGeometry(8, 248, 100, 20);
    FitLabelWidth(*StaticText1);
    FitLabelWidth(*StaticText2);
    FileListBox1->setGeometry(6, 264, 145, 329);
}

void TFB::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FitOuterSize(*this, OuterBounds.size());
}

void TFB::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape) {
        QWidget::keyPressEvent(event);
        return;
    }
    BackToMainWindow();
}

void TFB::BackToMainWindow() {
    // Hidden first, so that a window on top does not cover the main one; without a parent there is
    // nothing to activate.
    hide();
    if (parentWidget() != nullptr) parentWidget()->window()->activateWindow();
}

// A tooltip takes text that looks like markup for markup; a file name is shown as it is.
void TFB::SetFileListHint(const QString& hint) {
    fileListHint_ = hint;
    // An empty hint bypasses the conversion, which would wrap it in a paragraph and so leave a
    // tooltip that is not empty.
    FileListBox1->setToolTip(hint.isEmpty() ? QString()
                                            : Qt::convertFromPlainText(hint, Qt::WhiteSpacePre));
}

void TFB::DriveComboBox1Change() { DirectoryListBox1->SetDrive(DriveComboBox1->Drive()); }

void TFB::DirectoryListBox1Change() {
    FileListBox1->ShowFiles(DirectoryListBox1->Directory(), DirectoryListBox1->Files());
    // The old hint named a file of the folder just left.
    SetFileListHint(QString());
}

// Bytes that are not UTF-8 are replaced here, so the hint is for display only;
// FileListBox1DblClick takes the raw name again.
void TFB::FileListBox1Click() { SetFileListHint(QString::fromUtf8(FileListBox1->FileName())); }

void TFB::FileListBox1DblClick() {
    const std::string name = FileListBox1->FileName();
    // An error ends the handler here: the chooser stays.
    viewer_.OpenFile(name.empty() ? std::string() : JoinPath(FileListBox1->Directory(), name));
    BackToMainWindow();
}

}  // namespace sorvel
