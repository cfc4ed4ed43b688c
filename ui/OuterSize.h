#pragma once
// Designed window sizes are outer sizes, frame and title bar included; Qt sizes the inside.

#include <QSize>

class QWidget;

namespace sorvel {

// Shrinks the inside of the shown `window` by its frame, once the window system knows the
// frame: at once, or a little later (a window manager frames a window only after it is
// shown). Done once per window.
void FitOuterSize(QWidget& window, QSize outer, int triesLeft = 50);

}  // namespace sorvel
