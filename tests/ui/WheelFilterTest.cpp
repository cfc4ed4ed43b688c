// The wheel hook: one step per vertical event, taken at the first receiver so that no
// widget, nor any parent it would pass the event to, sees it; other events pass untouched.
#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "UiTestSupport.h"
#include "WheelFilter.h"

namespace sorvel {
namespace {

class WheelProbe : public QWidget {
public:
    using QWidget::QWidget;
    int Wheels = 0;

protected:
    void wheelEvent(QWheelEvent* event) override {
        ++Wheels;
        event->accept();
    }
};

// Sends a wheel event to the window at the probe, the way the platform delivers it: the
// window is the first receiver and routes it on to the widget under the mouse.
void WheelThroughWindow(QWidget& window, QWidget& probe, QPoint angle, QPoint pixel) {
    const QPointF at = probe.mapTo(&window, QRectF(probe.rect()).center().toPoint());
    QWheelEvent event(at, window.mapToGlobal(at), pixel, angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(window.windowHandle(), &event);
}

TEST(WheelFilter, OneStepPerVerticalEventAndNoneForOthers) {
    const struct {
        QPoint angle, pixel;
        std::vector<bool> steps;  // true = up
        bool passedOn;
    } cases[] = {
        {{0, 120}, {}, {true}, false},    {{0, -120}, {}, {false}, false},
        {{0, -720}, {}, {false}, false},  // one step whatever the delta
        {{0, 1}, {}, {true}, false},      {{40, -120}, {}, {false}, false},
        {{0, 0}, {0, 15}, {true}, false},  // a touchpad that reports pixels only
        {{120, 0}, {}, {}, true},          // sideways only
        {{0, 0}, {}, {}, true},            // a gesture's begin or end: no notch
    };
    std::vector<bool> steps;
    WheelFilter filter([&steps](bool up) { steps.push_back(up); });
    qApp->installEventFilter(&filter);
    QWidget window;
    auto* probe = new WheelProbe(&window);
    window.resize(100, 100);
    probe->setGeometry(20, 20, 50, 50);
    window.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.angle.y()) + "/" + std::to_string(c.angle.x()));
        for (const bool viaWindow : {true, false}) {
            steps.clear();
            probe->Wheels = 0;
            if (viaWindow)
                WheelThroughWindow(window, *probe, c.angle, c.pixel);
            else
                test::SendWheel(probe, c.angle, c.pixel);
            EXPECT_EQ(steps, c.steps);
            EXPECT_EQ(probe->Wheels, c.passedOn ? 1 : 0);
        }
    }
    qApp->removeEventFilter(&filter);
}

// Events that a nested loop delivers (a modal box's, or the search's event processing)
// pass the same hook.
TEST(WheelFilter, ActsInsideNestedEventLoops) {
    int steps = 0;
    WheelFilter filter([&steps](bool) { ++steps; });
    qApp->installEventFilter(&filter);
    QDialog dialog;
    auto* probe = new WheelProbe(&dialog);
    const auto postWheel = [probe] {
        QCoreApplication::postEvent(
            probe, new QWheelEvent(QPointF(5, 5), QPointF(5, 5), {}, {0, -120}, Qt::NoButton,
                                   Qt::NoModifier, Qt::NoScrollPhase, false));
    };
    QTimer::singleShot(0, &dialog, [&] {
        postWheel();
        QTimer::singleShot(0, &dialog, &QDialog::accept);
    });
    dialog.exec();
    postWheel();
    QCoreApplication::processEvents();
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(probe->Wheels, 0);
    qApp->removeEventFilter(&filter);
}

}  // namespace
}  // namespace sorvel
