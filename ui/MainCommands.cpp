#include "MainCommands.h"

#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>
#include <utility>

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
constexpr QKeyCombination GoToKey = Qt::CTRL | Qt::Key_G;
constexpr QKeyCombination BytesKey = Qt::CTRL | Qt::Key_B;
const KeyCommand KeyCommands[] = {
    {GoToKey, &Viewer::GoToAddress},
    {BytesKey, &Viewer::SearchBytes},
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
        connect(shortcut, &QShortcut::activated, this,
                [this, command = key.Command] { Run(command); });
    }
    auto* follow = new QShortcut(QKeySequence(FollowKey), &form_);
    connect(follow, &QShortcut::activated, this, &MainCommands::ToggleFollow);
    for (const auto& [key, step] :
         {std::pair{Qt::ALT | Qt::Key_Right, +1}, std::pair{Qt::ALT | Qt::Key_Left, -1}}) {
        auto* shortcut = new QShortcut(QKeySequence(key), &form_);
        connect(shortcut, &QShortcut::activated, this, [this, step = step] {
            form_.RunCommand([this, step] { form_.Engine().StepFile(step); });
            FollowAsTheEngineDoes();
        });
    }
}

void MainCommands::AddMenuEntries(QMenu& menu) {
    Viewer& engine = form_.Engine();
    const bool fileOnView = !engine.State().CurrentFile.empty();
    const bool paged = fileOnView && !engine.State().WholeFileView;
    menu.addSeparator();
    // The paged views' commands: their rows and addresses are the file's.
    const std::pair<const char*, KeyCommand> pagedEntries[] = {
        {"Перейти к адресу…", {GoToKey, &Viewer::GoToAddress}},
        {"Искать байты…", {BytesKey, &Viewer::SearchBytes}},
    };
    for (const auto& [text, key] : pagedEntries) {
        QAction* entry = menu.addAction(EntryText(text, key.Key));
        entry->setEnabled(paged);
        connect(entry, &QAction::triggered, this, [this, command = key.Command] { Run(command); });
    }
    QAction* follow = menu.addAction(EntryText("Следить за файлом", FollowKey));
    follow->setCheckable(true);
    follow->setChecked(engine.Following());
    follow->setEnabled(fileOnView);
    connect(follow, &QAction::triggered, this, &MainCommands::ToggleFollow);
}

void MainCommands::Run(void (Viewer::*command)()) {
    form_.RunCommand([this, command] { (form_.Engine().*command)(); });
}

void MainCommands::ToggleFollow() {
    form_.RunCommand([this] { form_.Engine().SetFollow(!form_.Engine().Following()); });
    FollowAsTheEngineDoes();
}

void MainCommands::FollowAsTheEngineDoes() {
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
