#include "ViewerProgram.h"

namespace sorvel {

ViewerProgram::ViewerProgram(QApplication& app, int argc, char** argv)
    : form1_(std::make_unique<TForm1>(dialogs_)) {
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
