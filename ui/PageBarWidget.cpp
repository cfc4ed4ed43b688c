#include "PageBarWidget.h"

#include <QPaintEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>
#include <limits>
#include <utility>

namespace sorvel {

namespace {
using Wide = __int128;
}

PageBarWidget::PageBarWidget(PageBar& model, CommandRunner run, QWidget* parent)
    : QScrollBar(Qt::Vertical, parent), model_(model), run_(std::move(run)) {
    setFocusPolicy(Qt::StrongFocus);
    setSingleStep(1);
    connect(this, &QAbstractSlider::actionTriggered, this, &PageBarWidget::OnAction);
    connect(this, &QAbstractSlider::valueChanged, this, &PageBarWidget::OnValueChanged);
    model_.OnPropertiesChanged = [this] { SyncFromModel(); };
    SyncFromModel();
}

PageBarWidget::~PageBarWidget() { model_.OnPropertiesChanged = nullptr; }

bool PageBarWidget::Scaled() const { return model_.Max() > std::numeric_limits<int>::max(); }

std::int64_t PageBarWidget::ToModel(int value) const {
    if (!Scaled()) return value;
    if (value >= ScaledMax) return model_.Max();
    // Rounded up, so that ToWidget(ToModel(v)) gives v back.
    const Wide product = static_cast<Wide>(std::max(value, 0)) * model_.Max();
    return static_cast<std::int64_t>((product + ScaledMax - 1) / ScaledMax);
}

int PageBarWidget::ToWidget(std::int64_t position) const {
    if (!Scaled()) return static_cast<int>(position);
    return static_cast<int>(static_cast<Wide>(position) * ScaledMax / model_.Max());
}

void PageBarWidget::SyncFromModel() {
    const bool wasSyncing = std::exchange(syncing_, true);
    const int max = Scaled() ? ScaledMax : static_cast<int>(model_.Max());
    setRange(0, max);
    setPageStep(ToWidget(model_.PageSize()));
    setValue(ToWidget(model_.Position()));
    setEnabled(model_.Enabled());
    setVisible(model_.Visible());
    syncing_ = wasSyncing;
}

std::int64_t PageBarWidget::ActionTarget(int action) const {
    const std::int64_t position = model_.Position();
    // A page step below one row (a very short pane) still moves by one.
    const std::int64_t large = std::max<std::int64_t>(model_.LargeChange(), 1);
    switch (action) {
        case SliderSingleStepAdd:
            return position + model_.SmallChange();
        case SliderSingleStepSub:
            return position - model_.SmallChange();
        case SliderPageStepAdd:
            return position + large;
        case SliderPageStepSub:
            return position - large;
        case SliderToMinimum:
            return model_.Min();
        case SliderToMaximum:
            return model_.Max();
        case SliderMove:
            return ToModel(sliderPosition());
        default:
            return position;
    }
}

void PageBarWidget::MoveModelTo(std::int64_t position) {
    const auto move = [this, position] { model_.SetPosition(position); };
    if (run_)
        run_(move);
    else
        move();
}

// Qt has already moved the slider by its own step; the model's step replaces it, and the
// slider is put back where the model now stands.
void PageBarWidget::OnAction(int action) {
    if (action == SliderNoAction || syncing_) return;
    MoveModelTo(ActionTarget(action));
    const bool wasSyncing = std::exchange(syncing_, true);
    setSliderPosition(ToWidget(model_.Position()));
    syncing_ = wasSyncing;
}

// Moves that bypass the actions (the context menu's "Scroll here").
void PageBarWidget::OnValueChanged(int value) {
    if (syncing_ || value == ToWidget(model_.Position())) return;
    MoveModelTo(ToModel(value));
}

PageBarWidget::Handle PageBarWidget::CurrentHandle() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return {
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
        value() == minimum(), value() == maximum()};
}

void PageBarWidget::sliderChange(SliderChange change) {
    // The value is told to assistive technologies before this; only the paint is spared.
    if (change == SliderValueChange && shownHandle_ == CurrentHandle()) return;
    QScrollBar::sliderChange(change);
}

void PageBarWidget::paintEvent(QPaintEvent* event) {
    QScrollBar::paintEvent(event);
    if (event->rect().contains(rect()))
        shownHandle_ = CurrentHandle();
    else
        shownHandle_.reset();  // only a part drawn: the rest may show an older handle
}

}  // namespace sorvel
