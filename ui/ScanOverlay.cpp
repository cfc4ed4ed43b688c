/*
 * Keeps a label in the top right corner of a pane, showing a scan's progress and, on a line below,
 * a note. Either text may arrive first: each is stored, then both are joined and placed anew,
 * until End clears them.
 */
#include "ScanOverlay.h"

#include <QScrollBar>

#include "PaneNote.h"

namespace sorvel {

namespace {
constexpr int CornerMargin = 6;
constexpr double RefreshSeconds = 0.1;
}  // namespace

ScanOverlay::ScanOverlay(QAbstractScrollArea* pane) : QLabel(pane), pane_(pane) {
    StyleAsNote(*this);
}

void ScanOverlay::ShowProgress(const ScanProgress& progress) {
    // A note lifts the delay.
    if (progress.Seconds < DelaySeconds && note_.isEmpty()) return;
    // Ten new texts a second read well; more would cost the scan their paints.
    if (isVisible() && progress.Seconds < shownAt_ + RefreshSeconds) return;
    shownAt_ = progress.Seconds;
    progress_ = QString::fromUtf8(ScanProgressText(progress));
    ShowText();
}

void ScanOverlay::ShowNote(const QString& note) {
    if (note_ == note && isVisible()) return;
    note_ = note;
    ShowText();
}

void ScanOverlay::ShowText() {
    QString text = progress_;
    if (!text.isEmpty() && !note_.isEmpty()) text += '\n';
    setText(text + note_);
    // Only on becoming visible: a second save would take the busy cursor for the pane's own, and
    // End would put that back.
    if (!isVisible()) {
        paneCursor_ = pane_->viewport()->cursor();
        pane_->viewport()->setCursor(Qt::BusyCursor);
        show();
        raise();
    }
    PlaceInCorner();
}

void ScanOverlay::End() {
    progress_.clear();
    note_.clear();
    if (!isVisible()) return;
    hide();
    pane_->viewport()->setCursor(paneCursor_);
}

void ScanOverlay::PlaceInCorner() {
    // Resized first, as x depends on the new width: right edge 799, width 200 gives 593.
    adjustSize();
    const QRect area = pane_->viewport()->geometry();
    move(area.right() - width() - CornerMargin, area.top() + CornerMargin);
}

}  // namespace sorvel
