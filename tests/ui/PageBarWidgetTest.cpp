// The page bar widget against the model it mirrors: user moves become model steps of the
// model's sizes, the model's changes show in the widget, and neither echoes the other.
#include <gtest/gtest.h>

#include <QStyleOptionSlider>
#include <QTest>

#include "PageBarWidget.h"

namespace sorvel {
namespace {

// A real scroll bar widget is tied to a page bar model, and the tests push from both ends. Keys,
// clicks and drags on the widget must arrive as model positions, and calls on the model must show
// in the widget. The fixture records the position at each change the model reports and counts the
// commands the widget runs for the user, so a change that echoed back would appear as an extra
// entry or count.
class PageBarWidgetTest : public ::testing::Test {
protected:
    PageBarWidgetTest() {
        // This is set in the constructor body, when the members declared after the model, the list
        // among them, already exist.
        model.OnChange = [this] { renders.push_back(model.Position()); };
        widget.resize(16, 413);
        widget.show();
    }

    // Asks the style where a part of the bar lies, from the widget's present range and position.
    // The thumb moves with the position, so its rectangle has to be fetched again after each step.
    QRect ControlRect(QStyle::SubControl control) {
        QStyleOptionSlider option;
        option.initFrom(&widget);
        option.orientation = Qt::Vertical;
        option.minimum = widget.minimum();
        option.maximum = widget.maximum();
        option.sliderPosition = widget.sliderPosition();
        option.sliderValue = widget.value();
        option.singleStep = widget.singleStep();
        option.pageStep = widget.pageStep();
        option.upsideDown = false;
        option.subControls = QStyle::SC_All;
        return widget.style()->subControlRect(QStyle::CC_ScrollBar, &option, control, &widget);
    }

    // The model and the counter come before the widget, which refers to both; members are
    // destroyed in reverse order, so they also outlive it.
    PageBar model;
    int userCommands = 0;
    PageBarWidget widget{model, [this](const std::function<void()>& command) {
                             ++userCommands;
                             command();
                         }};
    std::vector<std::int64_t> renders;
};

TEST_F(PageBarWidgetTest, ShowsTheModelsRangePositionAndState) {
    EXPECT_EQ(widget.maximum(), 100);
    EXPECT_EQ(widget.value(), 0);
    model.SetRange(3979, 0, 22, true);
    model.SetPosition(7);
    EXPECT_EQ(widget.minimum(), 0);
    EXPECT_EQ(widget.maximum(), 3979);
    EXPECT_EQ(widget.value(), 7);
    EXPECT_TRUE(widget.isEnabled());
    model.SetRange(1, 1, 1, false);  // drops the position to 1, which enables the bar
    EXPECT_EQ(widget.value(), 1);
    EXPECT_EQ(widget.maximum(), 1);
    model.SetEnabled(false);
    EXPECT_FALSE(widget.isEnabled());
    model.SetVisible(false);
    EXPECT_TRUE(widget.isHidden());
    // Setting the first range kept the position and so rendered nothing, and neither did the
    // enabled and visible switches.
    EXPECT_EQ(renders, (std::vector<std::int64_t>{7, 1}));  // one rendering per change
    EXPECT_EQ(userCommands, 0);
}

// The large step is 22: 5 goes to 27 and 30 to 8. Steps past an end stop there, as 3970 to 3979,
// and a key that leaves the position unchanged must not render.
TEST_F(PageBarWidgetTest, ItsOwnKeysStepTheModelByItsSizes) {
    model.SetRange(3979, 0, 22, true);
    const struct {
        Qt::Key key;
        std::int64_t from, to;
    } cases[] = {
        {Qt::Key_Down, 5, 6},    {Qt::Key_Up, 5, 4},         {Qt::Key_PageDown, 5, 27},
        {Qt::Key_PageUp, 30, 8}, {Qt::Key_PageUp, 5, 0},     {Qt::Key_Home, 5, 0},
        {Qt::Key_End, 5, 3979},  {Qt::Key_Down, 3979, 3979}, {Qt::Key_PageDown, 3970, 3979},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " from " + std::to_string(c.from));
        model.SetPosition(c.from);
        // Setting the starting position may itself render, so the list is emptied before the key.
        renders.clear();
        QTest::keyClick(&widget, c.key);
        EXPECT_EQ(model.Position(), c.to);
        EXPECT_EQ(widget.value(), c.to);
        EXPECT_EQ(renders.size(), c.from == c.to ? 0u : 1u);
    }
}

TEST_F(PageBarWidgetTest, ArrowsTroughAndThumbMoveTheModel) {
    model.SetRange(3979, 0, 22, true);
    model.SetPosition(100);
    QTest::mouseClick(&widget, Qt::LeftButton, {},
                      ControlRect(QStyle::SC_ScrollBarAddLine).center());
    EXPECT_EQ(model.Position(), 101);
    QTest::mouseClick(&widget, Qt::LeftButton, {},
                      ControlRect(QStyle::SC_ScrollBarSubLine).center());
    EXPECT_EQ(model.Position(), 100);
    const QRect thumb = ControlRect(QStyle::SC_ScrollBarSlider);
    // 20 pixels below the thumb is the trough, where a click moves by a page and not by a row.
    QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(8, thumb.bottom() + 20));
    EXPECT_EQ(model.Position(), 122);  // one LargeChange

    // Dragging renders at every position the thumb passes, and reaches the end.
    renders.clear();
    const QPoint grip = ControlRect(QStyle::SC_ScrollBarSlider).center();
    QTest::mousePress(&widget, Qt::LeftButton, {}, grip);
    for (int dy = 10; dy <= 40; dy += 10) QTest::mouseMove(&widget, grip + QPoint(0, dy));
    // Far below the 413 pixel widget, so the thumb is held at its end. With the four moves before
    // it this makes five renderings, and the release adds none.
    QTest::mouseMove(&widget, QPoint(8, 2000));
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, QPoint(8, 2000));
    EXPECT_EQ(renders.size(), 5u);
    EXPECT_TRUE(std::is_sorted(renders.begin(), renders.end()));
    EXPECT_EQ(model.Position(), 3979);
    EXPECT_EQ(widget.value(), 3979);
}

TEST_F(PageBarWidgetTest, TroughOfAShortPaneStillStepsOneRow) {
    // The large step is 0 here, yet a page action must still move by one, from 10 to 11.
    model.SetRange(500, 0, 0, true);
    model.SetPosition(10);
    widget.triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(model.Position(), 11);
}

// A range beyond an int is shown scaled; single steps still move one row, and the last
// widget position is the model's Max.
TEST_F(PageBarWidgetTest, AWideRangeIsScaledAndItsEndsStillReached) {
    // The widget counts in int, so one of its units stands for more than 512 rows here. Steps of 1
    // and 22 are therefore checked on the model, where moving the widget by a unit would
    // overshoot.
    const std::int64_t max = std::int64_t{1} << 40;
    model.SetRange(max, 0, 22, true);
    EXPECT_EQ(widget.maximum(), PageBarWidget::ScaledMax);
    QTest::keyClick(&widget, Qt::Key_Down);
    EXPECT_EQ(model.Position(), 1);
    QTest::keyClick(&widget, Qt::Key_PageDown);
    EXPECT_EQ(model.Position(), 23);
    QTest::keyClick(&widget, Qt::Key_End);
    EXPECT_EQ(model.Position(), max);
    EXPECT_EQ(widget.value(), PageBarWidget::ScaledMax);
    model.SetPosition(max / 2);
    EXPECT_EQ(widget.value(), PageBarWidget::ScaledMax / 2);
    widget.setValue(PageBarWidget::ScaledMax);  // a move that bypasses the actions
    EXPECT_EQ(model.Position(), max);
    // Converting to the model and back must return the same widget value, or the thumb would jump
    // when the model's position is shown again.
    for (const int value : {0, 1, 12345, PageBarWidget::ScaledMax - 1, PageBarWidget::ScaledMax})
        EXPECT_EQ(widget.ToWidget(widget.ToModel(value)), value);
}

}  // namespace
}  // namespace sorvel
