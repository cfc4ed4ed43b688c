#pragma once
// Designed window sizes are outer sizes, frame and title bar included; Qt sizes the inside.
// GUI thread only.

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace sorvel {

// Shrinks the inside of the shown `window` by its frame, once the window system knows the
// frame: at once, or a little later (a window manager frames a window only after it is
// shown). Done once per window.
void FitOuterSize(QWidget& window, QSize outer, int triesLeft = 50);

// Where a window of the designed outer bounds goes: moved as little as needed to lie wholly
// in `available` (a screen's area less its panels), so a large scale factor on a small
// screen keeps it in sight. One larger than the area keeps to the area's top or left edge.
QPoint OnScreenPosition(QRect designed, QRect available);

// Moves and sizes `window` to its designed outer bounds, on the screen they start on (else
// the primary one), moved onto that screen's available area as OnScreenPosition says.
void PlaceOnScreen(QWidget& window, QRect designed);

}  // namespace sorvel
