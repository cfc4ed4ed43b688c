/*
 * Paints the button glyphs and the window icon with QPainter on transparent pixmaps. Later strokes
 * cover earlier ones, so a coloured ground comes first and the marks after it. QPixmap needs a
 * running QGuiApplication, so these functions are called only once it exists.
 */
#include "Glyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace sorvel {

namespace {

// Colours of the classic 16-colour palette, so the pictures stay within it.
const QColor Black(0, 0, 0);
const QColor White(255, 255, 255);
const QColor Red(255, 0, 0);
const QColor Yellow(255, 255, 0);
const QColor Navy(0, 0, 128);
const QColor Grey(128, 128, 128);
const QColor Teal(0, 128, 128);

QPixmap Blank(int width, int height) {
    QPixmap pixmap(width, height);
    // A new pixmap's content is undefined until it is filled.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

}  // namespace

QPixmap CodePageGlyph() {
    QPixmap pixmap = Blank(30, 23);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Black);
    // The tip's 11.5 is halfway between 3 and 20, and half of the height 23.
    painter.drawPolygon(QPolygonF({QPointF(9, 3), QPointF(23, 11.5), QPointF(9, 20)}));
    return pixmap;
}

QPixmap ExitGlyph() {
    QPixmap pixmap = Blank(21, 22);
    QPainter painter(&pixmap);
    painter.fillRect(QRect(1, 1, 19, 20), Red);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(White, 3, Qt::SolidLine, Qt::SquareCap));
    // Both strokes cross at (10.5, 11), the centre of the red square, whose edges lie at 1 and 20
    // across, 1 and 21 down.
    painter.drawLine(QPointF(6, 6.5), QPointF(15, 15.5));
    painter.drawLine(QPointF(15, 6.5), QPointF(6, 15.5));
    return pixmap;
}

QPixmap WrapGlyph() {
    QPixmap pixmap = Blank(22, 20);
    QPainter painter(&pixmap);
    painter.fillRect(QRect(1, 1, 20, 18), Yellow);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Black, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    QPainterPath stroke;
    stroke.moveTo(16, 3);
    stroke.lineTo(16, 13);
    // The shaft ends at x = 8, inside the head, which spans 3 to 9, so no gap shows between them.
    stroke.lineTo(8, 13);
    painter.drawPath(stroke);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Black);
    painter.drawPolygon(QPolygonF({QPointF(3, 13), QPointF(9, 8.5), QPointF(9, 17.5)}));
    return pixmap;
}

QIcon WindowIcon() {
    QPixmap pixmap = Blank(32, 32);
    QPainter painter(&pixmap);
    painter.fillRect(QRect(3, 1, 22, 28), Grey);
    painter.fillRect(QRect(4, 2, 20, 26), White);
    for (int row = 0; row < 6; ++row) {
        // Rows start at y = 5, 9, up to 25; the last ends at 27, within the white page, which ends
        // at 28.
        painter.fillRect(QRect(6, 5 + row * 4, 5, 2), Navy);
        painter.fillRect(QRect(13, 5 + row * 4, 9, 2), Teal);
    }
    // No antialiasing: the icon keeps to the 16 colours.
    painter.setPen(QPen(Black, 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(19, 19), 6.5, 6.5);
    painter.setPen(QPen(Black, 4, Qt::SolidLine, Qt::RoundCap));
    // The handle starts at the lens's rim: 19 + 6.5 × 0.707 is about 23.6 on the diagonal.
    painter.drawLine(QPointF(24, 24), QPointF(29.5, 29.5));
    return QIcon(pixmap);
}

}  // namespace sorvel
