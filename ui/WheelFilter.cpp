#include "WheelFilter.h"

#include <QWheelEvent>

namespace sorvel {

WheelNotch NotchOf(const QWheelEvent& event) {
    // Mice report angles; some touchpads report pixels only.
    int vertical = event.angleDelta().y();
    if (vertical == 0) vertical = event.pixelDelta().y();
    if (vertical > 0) return WheelNotch::Up;
    if (vertical < 0) return WheelNotch::Down;
    return WheelNotch::None;
}

WheelFilter::WheelFilter(std::function<void(bool up)> step, QObject* parent)
    : QObject(parent), step_(std::move(step)) {}

// The first delivery is the one that acts: the window's, or the widget's for an event
// sent to a widget directly. Consumed there, the event never reaches the next receiver.
bool WheelFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel) return QObject::eventFilter(watched, event);
    const WheelNotch notch = NotchOf(*static_cast<QWheelEvent*>(event));
    if (notch == WheelNotch::None) return false;
    event->accept();
    if (step_) step_(notch == WheelNotch::Up);
    return true;
}

}  // namespace sorvel
