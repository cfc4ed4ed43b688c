#pragma once
// The engine's dialogs on Qt: modal message boxes captioned "Sorvel", the text dialog, and
// the event loop's pending events. GUI thread only.

#include <QPointer>
#include <QWidget>

#include "view/Dialogs.h"

namespace sorvel {

// The title of every message box, whatever the program file is called.
QString ApplicationTitle();

class QtDialogs : public Dialogs {
public:
    // Boxes are centred on the parent once it is set; before that they stand alone.
    void SetParent(QWidget* parent) { parent_ = parent; }

    void MessageBox(std::string_view text, MessageIcon icon) override;
    void ShowMessage(std::string_view text) override;
    void ProcessPendingEvents() override;
    std::optional<std::string> AskText(const TextRequest& request) override;

private:
    QPointer<QWidget> parent_;
};

}  // namespace sorvel
