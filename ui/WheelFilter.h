#pragma once
// The application-wide wheel hook: installed on the application object, it sees every
// wheel event in every window and every nested event loop before any widget does. Each
// vertical wheel event makes exactly one step of the main view and goes no further, so no
// widget scrolls by the wheel on its own. Sideways-only events pass untouched, and an
// event with no motion at all (a touchpad's begin or end of a gesture) is no notch.

#include <QObject>
#include <functional>

class QWheelEvent;

namespace sorvel {

// The direction of one wheel event: up (away from the user), down, or no vertical step.
enum class WheelNotch { Up, Down, None };
WheelNotch NotchOf(const QWheelEvent& event);

class WheelFilter : public QObject {
    Q_OBJECT
public:
    // `step` is called once per vertical wheel event; true means up.
    explicit WheelFilter(std::function<void(bool up)> step, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(bool up)> step_;
};

}  // namespace sorvel
