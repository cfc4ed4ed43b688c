/*
 * Implements the chooser's two lists: one shows the current folder's ancestors and subfolders, the
 * other a folder's files. Changing folder reads and sorts the listing first, then rebuilds the
 * rows, stores the files, remembers the folder for its drive and finally calls OnChange. Each row
 * carries its raw bytes beside the displayed text, and paths are taken from those bytes alone.
 * Actions by the user reach the callbacks and folder changes through Guard.
 */
#include "DirListing.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QString>
#include <QStyledItemDelegate>
#include <algorithm>

namespace sorvel {
namespace {

// Sorted as a user reads them: letter case folded, the raw bytes breaking ties. Each key is
// made once; a folder may hold many thousands of names.
void SortForReading(std::vector<std::string>& names) {
    std::vector<std::pair<QString, std::string>> keyed;
    keyed.reserve(names.size());
    for (std::string& name : names) {
        // std::move is only a cast here: the key is complete before the pair's construction
        // empties name.
        keyed.emplace_back(QString::fromUtf8(name).toCaseFolded(), std::move(name));
    }
    // Pairs compare by key, then by bytes: b, a, A become A, a, b.
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t i = 0; i < keyed.size(); ++i) names[i] = std::move(keyed[i].second);
}

constexpr int PathRole = Qt::UserRole;  // an item's raw path or name, as a QByteArray

// Displayed text cannot serve as a path: fromUtf8 replaces invalid bytes, so such a name would not
// convert back.
std::string RawOf(const QListWidgetItem& item) {
    return item.data(PathRole).toByteArray().toStdString();
}

struct Row {
    QString Text;
    std::string Raw;
};

// All rows in one insertion: one by one, a folder of 50000 files took half a second.
void AddRows(QListWidget& list, const std::vector<Row>& rows) {
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(rows.size()));
    for (const Row& row : rows) texts << row.Text;
    // Taken before the insertion, so that rows[i] belongs to item first + i.
    const int first = list.count();
    list.addItems(texts);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        list.item(first + static_cast<int>(i))
            ->setData(PathRole, QByteArray::fromStdString(rows[i].Raw));
    }
}

class FixedRowHeight : public QStyledItemDelegate {
public:
    FixedRowHeight(int pixels, QObject* parent) : QStyledItemDelegate(parent), pixels_(pixels) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), pixels_};
    }

private:
    int pixels_;
};

}  // namespace

void SetRowHeight(QListWidget& list, int pixels) {
    // The view does not take ownership of a delegate; the list as parent deletes it.
    list.setItemDelegate(new FixedRowHeight(pixels, &list));
}

DirectoryListBox::DirectoryListBox(DriveTable& drives, QWidget* parent)
    : QListWidget(parent), drives_(drives) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
}

std::string DirectoryListBox::Drive() const {
    return drives_.Drives()[drives_.IndexOf(directory_)].Root;
}

void DirectoryListBox::SetDirectory(const std::string& folder) {
    // The folder already shown is neither read again nor reported through OnChange.
    if (folder == directory_) return;
    FolderListing listing = ListFolder(folder);  // throws before anything changes
    SortForReading(listing.Folders);
    SortForReading(listing.Files);
    Show(folder, listing);
    // Show needs only the folders, so the files can be moved out now, and OnChange already finds
    // the new ones.
    files_ = std::move(listing.Files);
    drives_.Remember(folder);
    if (OnChange) OnChange();
}

void DirectoryListBox::SetDrive(const std::string& root) {
    // Before the first folder is set there is no current drive to compare with.
    if (!directory_.empty() && Drive() == root) return;
    SetDirectory(drives_.FolderOf(root));
}

void DirectoryListBox::Show(const std::string& folder, const FolderListing& listing) {
    // Must come before the call to Drive below, which looks up the drive of directory_.
    directory_ = folder;
    clear();
    const std::vector<std::string> chain = FolderChain(Drive(), folder);
    std::vector<Row> rows;
    rows.reserve(chain.size() + listing.Folders.size());
    // Indents stand in for the tree lines: each ancestor one step further in.
    for (std::size_t depth = 0; depth < chain.size(); ++depth) {
        const std::string& path = chain[depth];
        const std::string name = depth == 0 ? path : LastPathPart(path);
        rows.push_back(
            {QString(static_cast<qsizetype>(depth) * 2, ' ') + QString::fromUtf8(name), path});
    }
    const QString indent(static_cast<qsizetype>(chain.size()) * 2, ' ');
    for (const std::string& name : listing.Folders) {
        rows.push_back({indent + QString::fromUtf8(name), JoinPath(folder, name)});
    }
    AddRows(*this, rows);
    // The chain's last row is the open folder itself, row 2 in that example.
    setCurrentRow(static_cast<int>(chain.size()) - 1);
}

void DirectoryListBox::EnterSelected() {
    const QListWidgetItem* item = currentItem();
    if (item == nullptr) return;
    // A copy is needed, because SetDirectory clears the list and deletes this item while the path
    // is still in use.
    const std::string path = RawOf(*item);
    RunThrough(Guard, [&] { SetDirectory(path); });
}

void DirectoryListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    // A double-click on the empty area below the rows must not enter the current row. The base
    // class has handled the event by now, before the rows are replaced.
    if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint()) != nullptr) {
        EnterSelected();
    }
}

void DirectoryListBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        EnterSelected();
        // Without the base call the event stays accepted, so Enter does not travel on to the
        // parent window.
        return;
    }
    QListWidget::keyPressEvent(event);
}

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    const auto click = [this] {
        if (OnClick) RunThrough(Guard, OnClick);
    };
    // Selection changes cover the keyboard, and itemClicked covers a click on the row already
    // selected. A click on a new row raises both, so OnClick has to tolerate running twice.
    connect(this, &QListWidget::itemSelectionChanged, this, click);
    connect(this, &QListWidget::itemClicked, this, click);
}

void FileListBox::ShowFiles(const std::string& folder, const std::vector<std::string>& files) {
    directory_ = folder;
    const QSignalBlocker quiet(this);  // a new folder is no selection by the user
    clear();
    std::vector<Row> rows;
    rows.reserve(files.size());
    for (const std::string& name : files) rows.push_back({QString::fromUtf8(name), name});
    AddRows(*this, rows);
}

std::string FileListBox::FileName() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? std::string() : RawOf(*selected.front());
}

void FileListBox::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter with no file selected gets the list's ordinary handling, and OnDblClick is not called.
    if (!enter || FileName().empty()) {
        QListWidget::keyPressEvent(event);
        return;
    }
    if (OnDblClick) RunThrough(Guard, OnDblClick);
}

void FileListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && OnDblClick) RunThrough(Guard, OnDblClick);
}

}  // namespace sorvel
