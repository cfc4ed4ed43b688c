#include "CommandActions.h"

#include <QAction>
#include <QActionGroup>
#include <QWidget>

#include "view/Viewer.h"

namespace sorvel {

QList<QKeySequence> CommandActions::KeysOf(std::string_view keys) {
    QList<QKeySequence> sequences;
    // ", " parts the keys; a key of its own may hold a comma or a plus ("Ctrl++").
    for (const QString& key :
         QString::fromUtf8(keys).split(QStringLiteral(", "), Qt::SkipEmptyParts))
        sequences.append(QKeySequence(key, QKeySequence::PortableText));
    return sequences;
}

CommandActions::CommandActions(QWidget& window, QWidget& pane, Viewer& viewer, CommandGuard run)
    : QObject(&window), viewer_(viewer), codePages_(new QActionGroup(this)) {
    for (const CommandRow& row : CommandTable()) {
        const auto trigger = [this, run, id = row.Id] { run([this, id] { viewer_.Run(id); }); };
        // The entry names its first window key, as the menus have always shown it.
        QString text = QString::fromUtf8(row.Text);
        if (!row.WindowKeys.empty())
            text += u'\t' + KeysOf(row.WindowKeys).front().toString(QKeySequence::NativeText);
        auto* action = new QAction(text, this);
        action->setCheckable(row.Checkable);
        if (row.Menu == CommandMenu::CodePage && row.Checkable) codePages_->addAction(action);
        connect(action, &QAction::triggered, this, trigger);
        // A row with window keys acts in the whole window; one with pane keys alone shows
        // them in its menu entry and acts in the pane.
        QAction* paneKeys = nullptr;
        if (!row.WindowKeys.empty()) {
            action->setShortcuts(KeysOf(row.WindowKeys));
            action->setShortcutContext(Qt::WindowShortcut);
            window.addAction(action);
        }
        if (!row.PaneKeys.empty()) {
            paneKeys = action;
            if (!row.WindowKeys.empty()) {
                paneKeys = new QAction(action->text(), this);
                connect(paneKeys, &QAction::triggered, this, trigger);
            }
            paneKeys->setShortcuts(KeysOf(row.PaneKeys));
            paneKeys->setShortcutContext(Qt::WidgetShortcut);
            pane.addAction(paneKeys);
        }
        entries_.push_back({row.Id, action, paneKeys});
    }
    Refresh();
}

const CommandActions::Entry& CommandActions::EntryOf(Command command) const {
    for (const Entry& entry : entries_)
        if (entry.Id == command) return entry;
    return entries_.front();
}

QAction& CommandActions::ActionOf(Command command) const { return *EntryOf(command).Action; }

QAction* CommandActions::PaneKeysOf(Command command) const { return EntryOf(command).PaneKeys; }

void CommandActions::Refresh() {
    for (const Entry& entry : entries_) {
        const bool enabled = viewer_.CanRun(entry.Id);
        entry.Action->setEnabled(enabled);
        if (entry.PaneKeys) entry.PaneKeys->setEnabled(enabled);
        if (entry.Action->isCheckable()) entry.Action->setChecked(viewer_.IsOn(entry.Id));
    }
}

}  // namespace sorvel
