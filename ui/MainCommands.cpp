#include "MainCommands.h"

#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>

#include "QtTextPane.h"
#include "Unit1.h"

namespace sorvel {
namespace {

using ViewerCommand = void (Viewer::*)();

// Keys of the whole window; the navigation uses none of them.
struct KeyCommand {
    QKeyCombination Key;
    ViewerCommand Command;
};
const KeyCommand KeyCommands[] = {
    {Qt::CTRL | Qt::Key_G, &Viewer::GoToAddress},
    {QKeyCombination(Qt::Key_F3), &Viewer::SearchNext},
    {Qt::SHIFT | Qt::Key_F3, &Viewer::SearchPrevious},
    {QKeyCombination(Qt::Key_F5), &Viewer::Reload},
};
constexpr QKeyCombination FollowKey = Qt::CTRL | Qt::Key_T;

QString EntryText(const char* text, QKeyCombination key) {
    return QString::fromUtf8(text) + u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
}

}  // namespace

MainCommands::MainCommands(TForm1& form) : QObject(&form), form_(form) {
    AddKeys();
    FollowTimer.setInterval(FollowIntervalMs);
    connect(&FollowTimer, &QTimer::timeout, this, &MainCommands::FollowTick);
    // After whatever the window already adds there.
    auto earlier = std::move(form_.Memo1->ExtendContextMenu);
    form_.Memo1->ExtendContextMenu = [this, earlier](QMenu& menu) {
        if (earlier) earlier(menu);
        AddMenuEntries(menu);
    };
    // Esc stops a scan in every control of the window but the pane, which keeps closing it.
    for (QWidget* control : form_.findChildren<QWidget*>()) {
        if (control != form_.Memo1 && !form_.Memo1->isAncestorOf(control))
            control->installEventFilter(this);
    }
}

void MainCommands::AddKeys() {
    for (const KeyCommand& key : KeyCommands) {
        auto* shortcut = new QShortcut(QKeySequence(key.Key), &form_);
        connect(shortcut, &QShortcut::activated, this, [this, command = key.Command] {
            form_.RunCommand([this, command] { (form_.Engine().*command)(); });
        });
    }
    auto* follow = new QShortcut(QKeySequence(FollowKey), &form_);
    connect(follow, &QShortcut::activated, this, &MainCommands::ToggleFollow);
}

void MainCommands::AddMenuEntries(QMenu& menu) {
    Viewer& engine = form_.Engine();
    const bool fileOnView = !engine.State().CurrentFile.empty();
    const bool paged = fileOnView && !engine.State().WholeFileView;
    menu.addSeparator();
    QAction* goTo = menu.addAction(EntryText("Перейти к адресу…", KeyCommands[0].Key));
    goTo->setEnabled(paged);
    connect(goTo, &QAction::triggered, this,
            [this] { form_.RunCommand([this] { form_.Engine().GoToAddress(); }); });
    QAction* follow = menu.addAction(EntryText("Следить за файлом", FollowKey));
    follow->setCheckable(true);
    follow->setChecked(engine.Following());
    follow->setEnabled(fileOnView);
    connect(follow, &QAction::triggered, this, &MainCommands::ToggleFollow);
}

void MainCommands::ToggleFollow() {
    form_.RunCommand([this] { form_.Engine().SetFollow(!form_.Engine().Following()); });
    if (form_.Engine().Following()) {
        FollowTimer.start();
    } else {
        FollowTimer.stop();
    }
}

void MainCommands::FollowTick() {
    form_.RunCommand([this] { form_.Engine().FollowTick(); });
    if (!form_.Engine().Following()) FollowTimer.stop();  // another file was opened
}

bool MainCommands::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && form_.Engine().Scanning() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        form_.Engine().StopScan();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace sorvel
