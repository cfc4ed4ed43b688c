/*
 * Keeps a scroll position within 0..max_ and reports changes through two callbacks. An unchanged
 * position or flag ends its setter silently, while SetRange, and SetMax through it, notifies
 * regardless.
 */
#include "view/PageBar.h"

#include <algorithm>

namespace sorvel {

void PageBar::Notify() const {
    if (OnPropertiesChanged) OnPropertiesChanged();
}

void PageBar::SetPosition(std::int64_t position) {
    const std::int64_t clamped = std::clamp<std::int64_t>(position, 0, max_);
    if (clamped == position_) return;
    // Both fields are stored before the callbacks run, so a handler that reads the bar sees the
    // new state.
    position_ = clamped;
    enabled_ = true;
    Notify();
    if (OnChange) OnChange();
}

void PageBar::SetMax(std::int64_t max) { SetRange(max, pageSize_, largeChange_, enabled_); }

void PageBar::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Notify();
}

void PageBar::SetVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    Notify();
}

void PageBar::SetRange(std::int64_t max, std::int64_t pageSize, std::int64_t largeChange,
                       bool enabled) {
    max_ = std::max<std::int64_t>(max, 0);
    pageSize_ = std::clamp<std::int64_t>(pageSize, 0, max_);
    largeChange_ = largeChange;
    enabled_ = enabled;
    // SetPosition has already notified here, so returning avoids a second notice.
    if (position_ > max_) {
        SetPosition(max_);  // drops the position, enables, notifies and raises OnChange
        return;
    }
    Notify();
}

}  // namespace sorvel
