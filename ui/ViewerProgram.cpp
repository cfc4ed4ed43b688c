#include "ViewerProgram.h"

#include <QLibraryInfo>

namespace sorvel {

ViewerProgram::ViewerProgram(QApplication& app, int argc, char** argv) {
    // Qt's standard buttons and context menus speak the program's language; without the
    // translations installed they stay English.
    if (qtTexts_.load(QStringLiteral("qtbase_ru"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTexts_);
    form1_ = std::make_unique<TForm1>(dialogs_);
    dialogs_.SetParent(form1_.get());
    // The first argument goes in as the raw bytes of argv: Qt's own argument list would
    // spoil a name that is not valid UTF-8.
    form1_->FormCreate(argc, argv);
    windows_ = std::make_unique<SecondaryWindows>(*form1_);
    TForm1* form1 = form1_.get();
    wheelHook_ = std::make_unique<WheelFilter>([form1](bool up) { form1->WheelStep(up); });
    app.installEventFilter(wheelHook_.get());
    QObject::connect(form1, &TForm1::MainWindowClosed, &app, &QApplication::quit);
}

}  // namespace sorvel
