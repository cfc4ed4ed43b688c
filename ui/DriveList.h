#pragma once
// The chooser's drive box, over the drive table of ChooserPaths.h.

#include <QComboBox>
#include <functional>
#include <string>

#include "ErrorGuard.h"
#include "files/ChooserPaths.h"

namespace sorvel {

// The drive box. OnChange runs after the user has picked another drive, through Guard.
class DriveComboBox : public QComboBox {
public:
    DriveComboBox(const DriveTable& drives, const std::string& current, QWidget* parent);

    // The root of the drive shown.
    std::string Drive() const;

    std::function<void()> OnChange;
    CommandGuard Guard;

private:
    const DriveTable& drives_;
};

}  // namespace sorvel
