/*
 * Puts a window at its designed place, then takes the frame off its size. PlaceOnScreen gives the
 * inside the full designed size; FitOuterSize acts only on a visible window, so its call belongs
 * after the show.
 */
#include "OuterSize.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace sorvel {

void FitOuterSize(QWidget& window, QSize outer, int triesLeft) {
    static const char* const Fitted = "sorvelOuterSizeFitted";
    if (window.property(Fitted).toBool() || !window.isVisible()) return;
    const QWindow* handle = window.windowHandle();
    const QMargins frame = handle != nullptr ? handle->frameMargins() : QMargins();
    // A null frame counts as not known yet: 50 tries 20 ms apart wait about a second, then the
    // size stays.
    if (!frame.isNull()) {
        window.resize(outer.shrunkBy(frame));
        window.setProperty(Fitted, true);
    } else if (triesLeft > 0) {
        // With the window as context, its destruction cancels the call.
        QTimer::singleShot(20, &window, [&window, outer, triesLeft] {
            FitOuterSize(window, outer, triesLeft - 1);
        });
    }
}

QPoint OnScreenPosition(QRect designed, QRect available) {
    if (available.isEmpty()) return designed.topLeft();
    const auto fit = [](int start, int length, int areaStart, int areaLength) {
        // In an area of 0 to 1920, start 1800 and length 400 give 1520; length 2000 gives -80,
        // raised to 0.
        return std::max(areaStart, std::min(start, areaStart + areaLength - length));
    };
    return {fit(designed.x(), designed.width(), available.x(), available.width()),
            fit(designed.y(), designed.height(), available.y(), available.height())};
}

void PlaceOnScreen(QWidget& window, QRect designed) {
    const QScreen* screen = QGuiApplication::screenAt(designed.topLeft());
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    const QRect available = screen != nullptr ? screen->availableGeometry() : QRect();
    window.move(OnScreenPosition(designed, available));
    window.resize(designed.size());
}

}  // namespace sorvel
