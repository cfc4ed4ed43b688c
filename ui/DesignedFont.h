#pragma once
// The fonts of the chooser and the About box, and the one fitting their labels need.

#include <QFont>
#include <QLabel>

namespace sorvel {

// The designed font when it is installed; otherwise a narrow stand-in, so that texts fit the
// designed boxes (the usual Linux sans fonts run wider than the designed ones).
QFont DesignedFont(const char* family, int pixels, bool bold = false);
// Widens a one-line label that its text would overflow in the font it got; the designed
// width otherwise.
void FitLabelWidth(QLabel& label);

}  // namespace sorvel
