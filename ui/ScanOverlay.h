#pragma once
// A long in-file scan's progress over the pane's top right corner (percentage, offset
// reached, speed) with a busy cursor over the pane; shown once the scan has run a moment,
// gone when it ends. A note on a line under the progress is shown at once and stays until
// the end.

#include <QAbstractScrollArea>
#include <QCursor>
#include <QLabel>

#include "view/ScanProgress.h"

namespace sorvel {

class ScanOverlay : public QLabel {
    Q_OBJECT
public:
    // `pane` is a scroll area (the text pane): the cursor changes over its viewport.
    explicit ScanOverlay(QAbstractScrollArea* pane);

    // A scan shorter than this shows nothing (tests set it to 0).
    double DelaySeconds = ScanProgressDelaySeconds;

    void ShowProgress(const ScanProgress& progress);
    void ShowNote(const QString& note);
    void End();

private:
    void ShowText();
    void PlaceInCorner();

    QAbstractScrollArea* pane_;
    QCursor paneCursor_;  // the viewport's own, back when the scan ends
    double shownAt_ = 0;  // the scan's time of the text on view
    QString progress_;    // the progress line, once there is one
    QString note_;
};

}  // namespace sorvel
