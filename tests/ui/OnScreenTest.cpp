// Windows at their designed size, moved only as far as needed to lie wholly on the screen.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "MainWindowFixture.h"
#include "OuterSize.h"

namespace sorvel::test {
namespace {

TEST(OnScreenPosition, MovesAsLittleAsNeeded) {
    const QRect main(196, 80, 717, 488);
    const struct {
        const char* situation;
        QRect designed, available;
        QPoint expected;
    } cases[] = {
        {"fits: stays", main, {0, 0, 1920, 1080}, {196, 80}},
        {"scale 2 on 1600 x 1000: up and left", main, {0, 0, 800, 500}, {83, 12}},
        {"only past the bottom: up only", main, {0, 0, 1024, 540}, {196, 52}},
        {"a panel above: down to its edge", {196, 10, 717, 488}, {0, 32, 1024, 736}, {196, 32}},
        {"a second screen to the right", main, {1920, 0, 1280, 1024}, {1920, 80}},
        {"taller than the area: at its top", {254, 176, 166, 628}, {0, 0, 800, 500}, {254, 0}},
        {"no area known: as designed", main, {}, {196, 80}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OnScreenPosition(c.designed, c.available), c.expected) << c.situation;
    }
}

// On an X server of its own, at whatever size and scale factor the run gives it (ctest runs
// it on 1024 x 768 and at QT_SCALE_FACTOR=2 on 1600 x 1000).
class MainWindowOnX11 : public MainWindowTest {};

TEST_F(MainWindowOnX11, LiesWhollyOnTheScreenAtItsDesignedSize) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server";
    Start();
    const QRect designed(TForm1::DesignedLeft, TForm1::DesignedTop, TForm1::DesignedWidth,
                         TForm1::DesignedHeight);
    const QRect available = form->screen()->availableGeometry();
    const QRect outer = form->frameGeometry();
    EXPECT_TRUE(available.contains(outer))
        << "window " << outer.x() << "," << outer.y() << " " << outer.width() << "x"
        << outer.height() << " on " << available.width() << "x" << available.height();
    EXPECT_EQ(outer.size(), designed.size());
    EXPECT_EQ(outer.topLeft(), OnScreenPosition(designed, available));
    std::printf("screen %dx%d at scale %g: window at %d,%d\n", available.width(),
                available.height(), form->devicePixelRatio(), outer.x(), outer.y());
}

}  // namespace
}  // namespace sorvel::test
