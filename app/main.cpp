// The viewer: its windows and the wheel hook in start-up order, then the event loop until
// the main window closes.
#include <QApplication>

#include "FontWarmUp.h"
#include "StartupEnvironment.h"
#include "ViewerProgram.h"

int main(int argc, char** argv) {
    // Before Qt reads the environment: no bus launched, no runtime folder made.
    sorvel::PrepareStartupEnvironment();
    sorvel::FontWarmUp fonts;
    // Qt sees the program's name only: it would take arguments such as "-reverse" or
    // "-style" for its own options and remove them, and the first argument is a path, verbatim.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    fonts.Wait();
    sorvel::ViewerProgram program(app, argc, argv);
    program.Form1().show();
    return app.exec();
}
