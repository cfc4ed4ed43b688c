/*
 * Asks for one line of text and closes on OK only when the request's Check gives no reason against
 * it. The OK button reaches the accept() override, which either ends the dialog or shows the
 * reason and waits for another try. The request is held by reference, so it must outlive the
 * dialog.
 */
#include "TextQueryDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvel {

TextQueryDialog::TextQueryDialog(const TextRequest& request, QWidget* parent)
    : QDialog(parent), request_(request) {
    setWindowTitle(QString::fromUtf8(request.Caption));
    // A dialog is a window of its own and does not inherit its parent's font.
    if (parent != nullptr) setFont(parent->font());
    auto* prompt = new QLabel(QString::fromUtf8(request.Prompt), this);
    // Otherwise QLabel would guess the format and could render tags in the prompt as markup.
    prompt->setTextFormat(Qt::PlainText);
    Field = new QLineEdit(QString::fromUtf8(request.Initial), this);
    Field->selectAll();
    prompt->setBuddy(Field);
    Reason = new QLabel(this);
    Reason->setTextFormat(Qt::PlainText);
    QPalette palette = Reason->palette();
    palette.setColor(QPalette::WindowText, QColor(0xB0, 0, 0));
    Reason->setPalette(palette);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8("ОК"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A reason appearing or changing must not resize the dialog under the user's hand.
    Reason->setMinimumHeight(Reason->fontMetrics().height());
    // textEdited comes only from the user's editing, so the reason goes as soon as the correction
    // begins.
    connect(Field, &QLineEdit::textEdited, Reason, &QLabel::clear);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(Field);
    layout->addWidget(Reason);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(320);
}

std::string TextQueryDialog::Text() const { return Field->text().toStdString(); }

void TextQueryDialog::accept() {
    // A request without a Check accepts whatever was typed, an empty line too.
    const std::string reason = request_.Check ? request_.Check(Text()) : std::string();
    if (reason.empty()) {
        QDialog::accept();
        return;
    }
    Reason->setText(QString::fromUtf8(reason));
    Field->setFocus();
    // The refused text stays selected, so typing replaces it.
    Field->selectAll();
}

}  // namespace sorvel
