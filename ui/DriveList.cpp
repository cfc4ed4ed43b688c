#include "DriveList.h"

#include <QAbstractItemView>

namespace sorvel {

DriveComboBox::DriveComboBox(const DriveTable& drives, const std::string& current, QWidget* parent)
    : QComboBox(parent), drives_(drives) {
    for (const sorvel::Drive& drive : drives_.Drives()) addItem(QString::fromUtf8(drive.Label));
    setCurrentIndex(static_cast<int>(drives_.IndexOf(current)));
    // The box is narrow; its list opens as wide as the longest label.
    view()->setMinimumWidth(view()->sizeHintForColumn(0) + 8);
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (OnChange) RunThrough(Guard, OnChange);
    });
}

std::string DriveComboBox::Drive() const {
    const int index = currentIndex();
    return index < 0 ? std::string("/") : drives_.Drives()[static_cast<std::size_t>(index)].Root;
}

}  // namespace sorvel
