// The UI tests need a QApplication; without a display they run on the offscreen platform.
// They start from the environment the program makes for itself: no bus looked for, no
// runtime folder left behind.
#include <gtest/gtest.h>

#include <QApplication>

#include "StartupEnvironment.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    sorvel::PrepareStartupEnvironment();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
