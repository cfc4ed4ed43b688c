#pragma once
// One QAction per row of the engine's command table: its Russian text, its keys (those of
// the whole window on the window, less's letters on the text pane alone, as a second action
// of the row) and its enabled and checked state as the engine tells them. The menus list
// these actions; each runs its command through the window's one command runner.
// Used on the GUI thread only.

#include <QObject>
#include <functional>
#include <vector>

#include "ErrorGuard.h"
#include "view/Commands.h"

class QAction;
class QActionGroup;
class QWidget;

namespace sorvel {

class Viewer;

class CommandActions : public QObject {
    Q_OBJECT
public:
    CommandActions(QWidget& window, QWidget& pane, Viewer& viewer, CommandGuard run);

    // The row's action: its menu entry and its window keys.
    QAction& ActionOf(Command command) const;
    // The action holding the row's pane keys, or null for a row without any.
    QAction* PaneKeysOf(Command command) const;
    // The enabled and checked states from the engine, as they are now.
    void Refresh();

    // The keys of a row in the table's text, one sequence each.
    static QList<QKeySequence> KeysOf(std::string_view keys);

private:
    struct Entry {
        Command Id;
        QAction* Action;
        QAction* PaneKeys;
    };
    const Entry& EntryOf(Command command) const;

    Viewer& viewer_;
    QActionGroup* codePages_;
    std::vector<Entry> entries_;
};

}  // namespace sorvel
