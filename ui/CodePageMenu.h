#pragma once
// The code page menu of the main window: the five modes, the active one checked and UCODE
// off while a large file is on view. It opens from a right-click on the code page button
// and as the submenu "Кодировка" of the pane's context menu; the two modes that the button's
// cycle does not reach have keys of their own in the pane.

#include <QObject>
#include <memory>

#include "text/CodePageModes.h"

class QAction;
class QActionGroup;
class QMenu;

namespace sorvel {

class TForm1;

// The submenu's title in the pane's context menu.
extern const char* const CodePageMenuTitle;

class CodePageMenu : public QObject {
    Q_OBJECT
public:
    // Wires the menu into the form's code page button and pane; the form owns it.
    explicit CodePageMenu(TForm1& form);

    // The menu as a right-click on the code page button shows it.
    std::unique_ptr<QMenu> CreateButtonMenu();
    // Appends the submenu "Кодировка" to `menu` (the pane's context menu).
    void AddSubmenu(QMenu& menu);
    // The entry of a mode, as the menus show it now.
    QAction& EntryOf(CodePageMode mode);

private:
    // Checks the active mode and offers only the modes the engine can step into now.
    void Refresh();
    void AddEntries(QMenu& menu);

    TForm1& form_;
    QActionGroup* group_;
    QAction* entries_[std::size(CodePageModes)] = {};
};

}  // namespace sorvel
