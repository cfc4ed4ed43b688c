#pragma once
// A file dropped anywhere on the main window opens as if chosen in the chooser.

#include <QObject>
#include <QWidget>
#include <string>

#include "ErrorGuard.h"
#include "view/Viewer.h"

class QMimeData;

namespace sorvel {

// The raw path of the first local file that `data` carries, empty when it carries none.
std::string DroppedPath(const QMimeData& data);

// Watches the drag and drop events of `mainWindow` and its children for the whole program
// (children such as the text pane have drop handling of their own, which a file bypasses).
// A dropped file becomes CurrentFile and is opened through `guard`; other drops pass on.
class FileDrop : public QObject {
public:
    FileDrop(QWidget& mainWindow, Viewer& viewer, CommandGuard guard);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Open(const std::string& path);

    QWidget& mainWindow_;
    Viewer& viewer_;
    CommandGuard guard_;
};

}  // namespace sorvel
