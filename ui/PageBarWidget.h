#pragma once
// ScrollBar1 on Qt: a vertical scroll bar that mirrors the page bar model both ways.
// The model is the truth: every user move (arrows, trough, keys, thumb) becomes a model
// step, and the widget only shows the model's state. A range wider than an int is shown
// scaled; the widget's last position still stands for the model's Max.

#include <QScrollBar>
#include <cstdint>
#include <functional>
#include <optional>

#include "view/PageBar.h"

namespace sorvel {

// Runs one user command; the window passes its error guard here.
using CommandRunner = std::function<void(const std::function<void()>&)>;

class PageBarWidget : public QScrollBar {
    Q_OBJECT
public:
    // The highest widget position used when the model's range does not fit an int.
    static constexpr int ScaledMax = 1 << 30;

    PageBarWidget(PageBar& model, CommandRunner run, QWidget* parent = nullptr);
    ~PageBarWidget() override;

    // The model position a widget position stands for, and back.
    std::int64_t ToModel(int value) const;
    int ToWidget(std::int64_t position) const;

    // Copies the model's state into the widget (the model's observer calls it).
    void SyncFromModel();

protected:
    // A move of less than a pixel of the handle (a row of a large file) paints nothing.
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // What the bar shows of its value: where its handle is, and whether it stands at an end.
    struct Handle {
        QRect Rect;
        bool AtMinimum = false;
        bool AtMaximum = false;
        bool operator==(const Handle&) const = default;
    };
    Handle CurrentHandle() const;
    std::optional<Handle> shownHandle_;  // as last painted whole; none: not known

    void OnAction(int action);
    void OnValueChanged(int value);
    std::int64_t ActionTarget(int action) const;
    bool Scaled() const;
    void MoveModelTo(std::int64_t position);

    PageBar& model_;
    CommandRunner run_;
    bool syncing_ = false;
};

}  // namespace sorvel
