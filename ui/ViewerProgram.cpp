#include "ViewerProgram.h"

#include <QLibraryInfo>
#include <functional>
#include <utility>

namespace sorvel {
namespace {

// Runs `then` once, after the first paint of the window it watches has been delivered.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget& window, std::function<void()> then) : then_(std::move(then)) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && then_) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(this, std::exchange(then_, nullptr), Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> then_;
};

}  // namespace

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
    TForm1* form1 = form1_.get();
    wheelHook_ = std::make_unique<WheelFilter>([form1](bool up) { form1->WheelStep(up); });
    app.installEventFilter(wheelHook_.get());
    QObject::connect(form1, &TForm1::MainWindowClosed, &app, &QApplication::quit);
    // Building the chooser (which reads the mounts and the working folder) and the About box
    // took a quarter of the time to the first paint.
    afterFirstPaint_ = std::make_unique<AfterFirstPaint>(
        *form1, [this] { windows_ = std::make_unique<SecondaryWindows>(*form1_); });
}

}  // namespace sorvel
