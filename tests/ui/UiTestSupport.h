#pragma once
// Helpers of the UI tests: the engine tests' temporary folder for real files, and wheel
// events sent to the exact widget under the mouse (QtTest has no wheel helper).

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>

#include "../engine/TempFolder.h"

namespace sorvel::test {

// Sends one wheel event to `widget` at its centre, as the window would deliver it there.
inline bool SendWheel(QWidget* widget, QPoint angleDelta, QPoint pixelDelta = {}) {
    const QPointF at = QRectF(widget->rect()).center();
    QWheelEvent event(at, widget->mapToGlobal(at), pixelDelta, angleDelta, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    return QApplication::sendEvent(widget, &event);
}

inline QPoint NotchDown() { return {0, -120}; }
inline QPoint NotchUp() { return {0, 120}; }

}  // namespace sorvel::test
