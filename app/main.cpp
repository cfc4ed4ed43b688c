// The viewer: its command line first, then its windows and the wheel hook in start-up
// order, then the event loop until the main window closes.
#include <QApplication>
#include <string>
#include <vector>

#include "FontWarmUp.h"
#include "StartupEnvironment.h"
#include "ViewerArguments.h"
#include "ViewerProgram.h"

int main(int argc, char** argv) {
    std::vector<std::string> files;
    bool asText = false;
    if (const int status = sorvel::ReadViewerArguments(argc, argv, files, &asText); status >= 0)
        return status;
    // Before Qt reads the environment: no bus launched, no runtime folder made.
    sorvel::PrepareStartupEnvironment();
    sorvel::FontWarmUp fonts;
    // Qt sees the program's name only: it would take arguments such as "-reverse" or
    // "-style" for its own options and remove them, and the files are paths, verbatim.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    fonts.Wait();
    std::vector<char*> fileArgv{argv[0]};
    for (std::string& file : files) fileArgv.push_back(file.data());
    fileArgv.push_back(nullptr);
    sorvel::ViewerProgram program(app, static_cast<int>(files.size()) + 1, fileArgv.data());
    if (asText) {
        sorvel::TForm1& form = program.Form1();
        form.RunCommand([&form] { form.Engine().ReadAsText(); });
    }
    program.Form1().show();
    return app.exec();
}
