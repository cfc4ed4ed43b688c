#include "CodePageMenu.h"

#include <QActionGroup>
#include <QMenu>
#include <QPushButton>

#include "QtTextPane.h"
#include "Unit1.h"

namespace sorvel {

const char* const CodePageMenuTitle = "Кодировка";

CodePageMenu::CodePageMenu(TForm1& form)
    : QObject(&form), form_(form), group_(new QActionGroup(this)) {
    for (std::size_t i = 0; i < std::size(CodePageModes); ++i) {
        const CodePageMode mode = CodePageModes[i];
        const ModeCodec& codec = CodecOf(mode);
        QAction* entry = group_->addAction(QString::fromUtf8(codec.MenuEntry));
        entry->setCheckable(true);
        entry->setShortcut(QKeySequence(QString::fromUtf8(codec.Key), QKeySequence::PortableText));
        // The keys act while the pane has the focus, as the viewer's other keys do.
        entry->setShortcutContext(Qt::WidgetShortcut);
        if (!entry->shortcut().isEmpty()) form_.Memo1->addAction(entry);
        connect(entry, &QAction::triggered, this, [this, mode] {
            form_.RunCommand([this, mode] { form_.Engine().ChooseCodePage(mode); });
        });
        entries_[i] = entry;
    }
    form_.BitBtn1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(form_.BitBtn1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { CreateButtonMenu()->exec(form_.BitBtn1->mapToGlobal(at)); });
    // After whatever the window already adds there.
    auto earlier = std::move(form_.Memo1->ExtendContextMenu);
    form_.Memo1->ExtendContextMenu = [this, earlier](QMenu& menu) {
        if (earlier) earlier(menu);
        AddSubmenu(menu);
    };
}

std::unique_ptr<QMenu> CodePageMenu::CreateButtonMenu() {
    auto menu = std::make_unique<QMenu>(form_.BitBtn1);
    AddEntries(*menu);
    return menu;
}

void CodePageMenu::AddSubmenu(QMenu& menu) {
    menu.addSeparator();
    AddEntries(*menu.addMenu(QString::fromUtf8(CodePageMenuTitle)));
}

QAction& CodePageMenu::EntryOf(CodePageMode mode) {
    for (std::size_t i = 0; i < std::size(CodePageModes); ++i)
        if (CodePageModes[i] == mode) return *entries_[i];
    return *entries_[0];
}

void CodePageMenu::Refresh() {
    const Viewer& viewer = form_.Engine();
    for (std::size_t i = 0; i < std::size(CodePageModes); ++i) {
        entries_[i]->setChecked(viewer.ActiveCodePage() == CodePageModes[i]);
        entries_[i]->setEnabled(viewer.CanChooseCodePage(CodePageModes[i]));
    }
}

void CodePageMenu::AddEntries(QMenu& menu) {
    Refresh();
    for (QAction* entry : entries_) menu.addAction(entry);
}

}  // namespace sorvel
