#pragma once
// The viewer's windows and hooks in start-up order: Qt's own texts in Russian, the main
// window (which opens the command line's file before anything else exists), the
// application-wide wheel hook, then, once the main window has been painted, the chooser and
// the About box, hidden (built before they can be asked for: no input reaches a window
// before it is on screen). The program, its session test driver and its start-up benchmark
// share it.

#include <QApplication>
#include <QTranslator>

#include <memory>

#include "QtDialogs.h"
#include "SecondaryWindows.h"
#include "Unit1.h"
#include "WheelFilter.h"

namespace sorvel {

class ViewerProgram {
public:
    // argv[1], if any, is the file to show, taken as raw bytes; further arguments are ignored.
    ViewerProgram(QApplication& app, int argc, char** argv);
    TForm1& Form1() { return *form1_; }
    // The chooser and the About box; null until the main window's first paint.
    SecondaryWindows* Windows() { return windows_.get(); }

private:
    QtDialogs dialogs_;
    QTranslator qtTexts_;
    std::unique_ptr<TForm1> form1_;
    std::unique_ptr<WheelFilter> wheelHook_;
    std::unique_ptr<QObject> afterFirstPaint_;
    // Last, so that it goes first: the windows unhook themselves from the main window.
    std::unique_ptr<SecondaryWindows> windows_;
};

}  // namespace sorvel
