#pragma once
// The main window's commands beyond its buttons, in the pane's context menu: the table's
// entries for it (the searches both ways, the byte search, go-to, reload, follow), the follow
// timer, and Esc stopping a running scan in every control but the pane.
// Used on the GUI thread only.

#include <QObject>
#include <QTimer>

#include "CommandActions.h"

class QMenu;

namespace sorvel {

class QtTextPane;
class Viewer;

class MainCommands : public QObject {
    Q_OBJECT
public:
    // The follow timer's interval: a grown file shows within half a second.
    static constexpr int FollowIntervalMs = 250;

    // `window`'s controls get Esc; `pane`'s context menu the entries.
    MainCommands(QWidget& window, QtTextPane& pane, Viewer& viewer, CommandGuard run,
                 CommandActions& actions);

    // The pane's context menu: the window's entries after the pane's own.
    void AddMenuEntries(QMenu& menu);
    // The follow timer runs while the engine follows (which opening a pipe turns on).
    void FollowAsTheEngineDoes();

    QTimer FollowTimer;
    // While the line view's margin waits for the count: the numbers shown once it is there.
    static constexpr int LineCountIntervalMs = 200;
    void WatchLineCount();
    QTimer LineCountTimer;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FollowTick();
    void LineCountTick();

    Viewer& viewer_;
    CommandGuard run_;
    CommandActions& actions_;
};

}  // namespace sorvel
