#pragma once
// A long in-file scan's progress over the pane's top right corner (percentage, offset
// reached, speed) with a busy cursor over the pane; shown once the scan has run a moment,
// gone when it ends.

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
    void End();

private:
    void PlaceInCorner();

    QAbstractScrollArea* pane_;
    QCursor paneCursor_;  // the viewport's own, back when the scan ends
    double shownAt_ = 0;  // the scan's time of the text on view
};

}  // namespace sorvel
