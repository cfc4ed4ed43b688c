#include "OuterSize.h"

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
    if (!frame.isNull()) {
        window.resize(outer.shrunkBy(frame));
        window.setProperty(Fitted, true);
    } else if (triesLeft > 0) {
        QTimer::singleShot(20, &window, [&window, outer, triesLeft] {
            FitOuterSize(window, outer, triesLeft - 1);
        });
    }
}

}  // namespace sorvel
