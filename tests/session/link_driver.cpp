// The About box as the program starts it, one of its web links clicked: the desktop's opener
// found on PATH is started for it. The session test puts an opener there that records the
// environment it was given. Prints "link clicked" once the click has been handled.
#include <QApplication>
#include <QTest>
#include <cstdio>

#include "StartupEnvironment.h"
#include "about.h"

int main(int argc, char** argv) {
    sorvel::PrepareStartupEnvironment();
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    sorvel::TAboutBox box;
    box.show();
    if (argc != 1 || !QTest::qWaitForWindowExposed(&box)) {
        std::fprintf(stderr, "usage: %s (the About box must come up on the display)\n", argv[0]);
        return 2;
    }
    QTest::mouseClick(box.Label7, Qt::LeftButton);
    std::printf("link clicked\n");
    return 0;
}
