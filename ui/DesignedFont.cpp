/*
 * Builds a pixel-sized font with fallback families tried in order, and widens labels whose text
 * outgrows them.
 */
#include "DesignedFont.h"

namespace sorvel {

QFont DesignedFont(const char* family, int pixels, bool bold) {
    QFont font;
    font.setFamilies({QString::fromLatin1(family), "Liberation Sans", "DejaVu Sans Condensed"});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Measures the label's present font and text, so call it after both are set.
void FitLabelWidth(QLabel& label) {
    const int needed = label.fontMetrics().horizontalAdvance(label.text());
    if (needed > label.width()) label.resize(needed, label.height());
}

}  // namespace sorvel
