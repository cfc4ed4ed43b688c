#pragma once
// The page bar (ScrollBar1) as a model: a vertical bar whose position chooses the page.
//
// Contract, relied on by paging, navigation and search:
//  - Min is always 0; Position always lies within 0..Max (a set position is clamped).
//  - OnChange is raised synchronously on every actual change of Position, whoever makes
//    it; setting the position it already has raises nothing.
//  - Every actual change of Position enables the bar (before OnChange runs).
//  - Lowering Max below Position drops Position to Max and raises OnChange.
//  - PageSize never stays above Max: a lower Max takes it down, without an error.
// Positions are signed 64-bit. A widget mirrors the model through the observer, which is
// told after every change of any property.
// Threading: requires external synchronization; the engine and the bar's widget use it on
// the GUI thread only, and its events run there, synchronously.

#include <cstdint>
#include <functional>

namespace sorvel {

class PageBar {
public:
    std::int64_t Min() const { return 0; }
    std::int64_t Max() const { return max_; }
    std::int64_t Position() const { return position_; }
    std::int64_t PageSize() const { return pageSize_; }
    std::int64_t LargeChange() const { return largeChange_; }
    std::int64_t SmallChange() const { return 1; }
    bool Enabled() const { return enabled_; }
    bool Visible() const { return visible_; }

    void SetPosition(std::int64_t position);
    void SetMax(std::int64_t max);
    void SetEnabled(bool enabled);
    void SetVisible(bool visible);
    // Sets the range in one step: no intermediate state is checked or refused. If the new
    // Max is below Position, Position drops to it and OnChange is raised.
    void SetRange(std::int64_t max, std::int64_t pageSize, std::int64_t largeChange, bool enabled);

    // ScrollBar1Change: raised on every actual change of Position.
    std::function<void()> OnChange;
    // Told after any property changed (for the widget that mirrors the model).
    std::function<void()> OnPropertiesChanged;

private:
    void Notify() const;

    // The window's designed values: range 0 to 100, position 0, visible and enabled.
    std::int64_t max_ = 100;
    std::int64_t position_ = 0;
    std::int64_t pageSize_ = 0;
    std::int64_t largeChange_ = 1;
    bool enabled_ = true;
    bool visible_ = true;
};

}  // namespace sorvel
