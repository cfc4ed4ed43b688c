#pragma once
// The real main window on a file for the window benchmarks, and the time from an action to
// the pane's next paint.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTest>
#include <cstdint>
#include <functional>
#include <string>

#include "BenchFigures.h"
#include "QtTextPane.h"
#include "Unit1.h"

namespace sorvel::bench {

// Counts the paints of one widget.
class PaintCounter : public QObject {
public:
    int Paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++Paints;
        return QObject::eventFilter(watched, event);
    }
};

// Runs `act` and the event loop until the counted widget has painted; microseconds.
inline double TimeToPainted(PaintCounter& counter, const std::function<void()>& act) {
    const int before = counter.Paints;
    const std::int64_t start = MonotonicNanos();
    act();
    while (counter.Paints == before) QCoreApplication::processEvents();
    return static_cast<double>(MonotonicNanos() - start) / 1000.0;
}

// Opens `path` in the window as the command line does, shows it with the pane focused;
// false when the window was never exposed.
inline bool ShowWindowOn(TForm1& form, std::string path) {
    char program[] = "sorvel";
    char* arguments[] = {program, path.data(), nullptr};
    form.FormCreate(2, arguments);
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowExposed(&form)) return false;
    form.Memo1()->setFocus();
    QTest::qWait(50);
    return true;
}

}  // namespace sorvel::bench
