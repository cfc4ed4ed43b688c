#pragma once
// The engine's text dialog on Qt: a prompt, one line to type in, a one-line reason in red
// when the engine's check refuses the text (the dialog then stays open for a correction),
// and OK / Cancel. Small and modal, in the main window's font.

#include <QDialog>

#include "view/Dialogs.h"

class QLabel;
class QLineEdit;

namespace sorvel {

class TextQueryDialog : public QDialog {
    Q_OBJECT
public:
    TextQueryDialog(const TextRequest& request, QWidget* parent);

    QLineEdit* Field = nullptr;
    QLabel* Reason = nullptr;  // empty until a text is refused

    // The text as typed, UTF-8.
    std::string Text() const;

    void accept() override;

private:
    const TextRequest& request_;
};

}  // namespace sorvel
