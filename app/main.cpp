// The viewer: the main window first (it opens the command line's file), then the other
// windows, the wheel hook, and the event loop until the main window closes.
#include <QApplication>

#include "QtDialogs.h"
#include "SecondaryWindows.h"
#include "Unit1.h"
#include "WheelFilter.h"

int main(int argc, char** argv) {
    // Qt sees the program's name only: it would take arguments such as "-reverse" or
    // "-style" for its own options and remove them, and the first argument is a path, verbatim.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    sorvel::QtDialogs dialogs;

    sorvel::TForm1 form1(dialogs);
    dialogs.SetParent(&form1);
    // The first argument goes in as the raw bytes of argv: Qt's own argument list would
    // spoil a name that is not valid UTF-8.
    form1.FormCreate(argc, argv);
    // The chooser, then the About box, both hidden; they exist only after the start-up file
    // was opened.
    sorvel::SecondaryWindows windows(form1);

    sorvel::WheelFilter wheelHook([&form1](bool up) { form1.WheelStep(up); });
    app.installEventFilter(&wheelHook);

    QObject::connect(&form1, &sorvel::TForm1::MainWindowClosed, &app, &QApplication::quit);
    form1.show();
    return app.exec();
}
