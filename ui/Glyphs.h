#pragma once
// The main window's pictures, drawn here rather than loaded: the three button glyphs and
// the 32 x 32 window icon.

#include <QIcon>
#include <QPixmap>

namespace sorvel {

QPixmap CodePageGlyph();  // BitBtn1, 30 x 23: a black triangle pointing right
QPixmap ExitGlyph();      // BitBtn2, 21 x 22: a white cross on a red square
QPixmap WrapGlyph();      // BitBtn3, 22 x 20: a return arrow, down then left, on yellow
QIcon WindowIcon();       // 32 x 32: a page of hex rows under a magnifying lens

}  // namespace sorvel
