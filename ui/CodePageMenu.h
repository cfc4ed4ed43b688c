#pragma once
// The code page menu of the main window: the command table's five code page entries, the
// active one checked and UCODE off while a large file is on view. It opens from a right-click
// on the code page button and as the submenu "Кодировка" of the pane's context menu; the
// entries' keys (those of the modes the button's cycle does not reach) act in the pane.
// Used on the GUI thread only.

#include <QObject>
#include <memory>

#include "CommandActions.h"
#include "text/CodePageModes.h"

class QAction;
class QMenu;
class QPushButton;

namespace sorvel {

class QtTextPane;

// The submenu's title in the pane's context menu.
extern const char* const CodePageMenuTitle;

class CodePageMenu : public QObject {
    Q_OBJECT
public:
    // Wires the menu into the code page button and the pane; the button owns it.
    CodePageMenu(QPushButton& button, QtTextPane& pane, CommandActions& actions);

    // The menu as a right-click on the code page button shows it.
    std::unique_ptr<QMenu> CreateButtonMenu();
    // Appends the submenu "Кодировка" to `menu` (the pane's context menu).
    void AddSubmenu(QMenu& menu);
    // The entry of a mode, as the menus show it now.
    QAction& EntryOf(CodePageMode mode);

private:
    void AddEntries(QMenu& menu);

    QPushButton& button_;
    CommandActions& actions_;
};

}  // namespace sorvel
