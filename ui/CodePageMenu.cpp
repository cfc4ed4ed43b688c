/*
 * Offers the code page commands in two places: a right-click menu on the button and a submenu
 * added to the pane's context menu. Both list the same shared actions from CommandActions, so a
 * mode's check mark and enabled state agree in either. Menus are filled afresh on each opening,
 * right after a refresh.
 */
#include "CodePageMenu.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

#include "QtTextPane.h"

namespace sorvel {

const char* const CodePageMenuTitle = "Кодировка";

CodePageMenu::CodePageMenu(QPushButton& button, QtTextPane& pane, CommandActions& actions)
    : QObject(&button), button_(button), actions_(actions) {
    button_.setContextMenuPolicy(Qt::CustomContextMenu);
    // The temporary menu lives until exec returns, since its owning pointer lasts to the end of
    // the full expression.
    connect(&button_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { CreateButtonMenu()->exec(button_.mapToGlobal(at)); });
    // After whatever the window already adds there.
    auto earlier = std::move(pane.ExtendContextMenu);
    pane.ExtendContextMenu = [this, earlier](QMenu& menu) {
        if (earlier) earlier(menu);
        AddSubmenu(menu);
    };
}

std::unique_ptr<QMenu> CodePageMenu::CreateButtonMenu() {
    auto menu = std::make_unique<QMenu>(&button_);
    AddEntries(*menu);
    return menu;
}

void CodePageMenu::AddSubmenu(QMenu& menu) {
    menu.addSeparator();
    QMenu& submenu = *menu.addMenu(QString::fromUtf8(CodePageMenuTitle));
    AddEntries(submenu);
    submenu.addSeparator();
    submenu.addAction(&actions_.ActionOf(Command::DetectEncoding));
}

QAction& CodePageMenu::EntryOf(CodePageMode mode) {
    return actions_.ActionOf(CodePageCommand(mode));
}

void CodePageMenu::AddEntries(QMenu& menu) {
    // The refresh covers every command, so the DetectEncoding entry added after this call is up to
    // date too.
    actions_.Refresh();
    for (const CodePageMode mode : CodePageModes) menu.addAction(&EntryOf(mode));
}

}  // namespace sorvel
