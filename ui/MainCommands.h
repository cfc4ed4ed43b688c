#pragma once
// The main window's commands beyond its buttons: go to address, the search stepped both
// ways, the byte search, reload and follow. Here they get their keys, their entries in the pane's
// context menu and the follow timer, and Esc stops a running scan in every control but the pane.
// Each runs through the window's one command runner; the engine decides what it does.

#include <QObject>
#include <QTimer>

class QMenu;

namespace sorvel {

class TForm1;
class Viewer;

class MainCommands : public QObject {
    Q_OBJECT
public:
    // The follow timer's interval: a grown file shows within half a second.
    static constexpr int FollowIntervalMs = 250;

    explicit MainCommands(TForm1& form);

    // The pane's context menu: the window's entries after the pane's own.
    void AddMenuEntries(QMenu& menu);
    // "Следить за файлом": on and off in turn.
    void ToggleFollow();
    // The follow timer runs while the engine follows (which opening a pipe turns on).
    void FollowAsTheEngineDoes();

    QTimer FollowTimer;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddKeys();
    // An engine command through the window's command runner.
    void Run(void (Viewer::*command)());
    void FollowTick();

    TForm1& form_;
};

}  // namespace sorvel
