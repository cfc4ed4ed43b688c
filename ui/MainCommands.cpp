#include "MainCommands.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <utility>

#include "QtTextPane.h"
#include "view/Viewer.h"

namespace sorvel {

MainCommands::MainCommands(QWidget& window, QtTextPane& pane, Viewer& viewer, CommandGuard run,
                           CommandActions& actions)
    : QObject(&window), viewer_(viewer), run_(std::move(run)), actions_(actions) {
    FollowTimer.setInterval(FollowIntervalMs);
    connect(&FollowTimer, &QTimer::timeout, this, &MainCommands::FollowTick);
    LineCountTimer.setInterval(LineCountIntervalMs);
    connect(&LineCountTimer, &QTimer::timeout, this, &MainCommands::LineCountTick);

    // After whatever the window already adds there.
    auto earlier = std::move(pane.ExtendContextMenu);
    pane.ExtendContextMenu = [this, earlier](QMenu& menu) {
        if (earlier) earlier(menu);
        AddMenuEntries(menu);
    };
    // Esc stops a scan in every control of the window but the pane, which keeps closing it.
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (control != &pane && !pane.isAncestorOf(control)) control->installEventFilter(this);
    }
}

void MainCommands::AddMenuEntries(QMenu& menu) {
    actions_.Refresh();
    menu.addSeparator();
    for (const CommandRow& row : CommandTable())
        if (row.Menu == CommandMenu::Context) menu.addAction(&actions_.ActionOf(row.Id));
}

void MainCommands::FollowAsTheEngineDoes() {
    // Asked after every command: a running timer is left alone, since starting it again
    // would push its tick back at each key of an auto-repeat.
    if (viewer_.Following()) {
        if (!FollowTimer.isActive()) FollowTimer.start();
    } else {
        FollowTimer.stop();
    }
}

void MainCommands::WatchLineCount() {
    if (viewer_.LineNumbersPending() && !LineCountTimer.isActive()) LineCountTimer.start();
}

void MainCommands::LineCountTick() {
    run_([this] { viewer_.LineCountTick(); });
    if (!viewer_.LineNumbersPending()) LineCountTimer.stop();
}

void MainCommands::FollowTick() {
    run_([this] { viewer_.FollowTick(); });
    WatchLineCount();  // the new lines of the line view are numbered as the count reaches them
    if (!viewer_.Following()) FollowTimer.stop();  // another file was opened
}

bool MainCommands::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && viewer_.Scanning() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        viewer_.StopScan();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace sorvel
