/*
 * Shows a note over a scroll pane until the next key press. Once a note is shown, the object
 * filters the whole application's events, which brings it both that key and the viewport's
 * resizes.
 */
#include "PaneNote.h"

#include <QCoreApplication>
#include <QEvent>

namespace sorvel {
namespace {
constexpr int CornerMargin = 6;
}  // namespace

void StyleAsNote(QLabel& label) {
    label.setTextFormat(Qt::PlainText);
    label.setAutoFillBackground(true);
    label.setFrameShape(QFrame::Box);
    label.setMargin(3);
    QPalette colours = label.palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::ToolTipBase));
    colours.setColor(QPalette::WindowText, colours.color(QPalette::ToolTipText));
    label.setPalette(colours);
    label.setAttribute(Qt::WA_TransparentForMouseEvents);
    label.hide();
}

PaneNote::PaneNote(QAbstractScrollArea* pane) : QLabel(pane), pane_(pane) { StyleAsNote(*this); }

void PaneNote::ShowNote(const QString& note) {
    if (note.isEmpty()) {
        hide();
        return;
    }
    setText(note);
    // Sized first, since PlaceInCorner subtracts the label's own width and height.
    adjustSize();
    PlaceInCorner();
    show();
    raise();
    // Any key the program is given next clears it, whichever control has the focus.
    QCoreApplication::instance()->installEventFilter(this);
}

bool PaneNote::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        hide();
        QCoreApplication::instance()->removeEventFilter(this);
    } else if (event->type() == QEvent::Resize && watched == pane_->viewport()) {
        PlaceInCorner();
    }
    // The base filter returns false, so the key still reaches its control.
    return QLabel::eventFilter(watched, event);
}

void PaneNote::PlaceInCorner() {
    // In the pane's coordinates, the label's parent: a 400-wide viewport at x 0 and a 100-wide
    // note give 399 - 100 - 6 = 293.
    const QRect area = pane_->viewport()->geometry();
    move(area.right() - width() - CornerMargin, area.bottom() - height() - CornerMargin);
}

}  // namespace sorvel
