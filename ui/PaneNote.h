#pragma once
// A one-line note over the pane's bottom right corner ("Похоже на UTF-8 — Ctrl+U",
// "Файл укорочен"), in the tooltip's colours; the next key pressed anywhere in the program
// clears it. Used on the GUI thread only.

#include <QAbstractScrollArea>
#include <QLabel>

namespace sorvel {

// A label made a note over the text: plain text in a box in the tooltip's colours, not a part
// of the text and letting the mouse through, hidden until shown.
void StyleAsNote(QLabel& label);

class PaneNote : public QLabel {
    Q_OBJECT
public:
    explicit PaneNote(QAbstractScrollArea* pane);
    // An empty note clears the one on view.
    void ShowNote(const QString& note);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceInCorner();
    QAbstractScrollArea* pane_;
};

}  // namespace sorvel
