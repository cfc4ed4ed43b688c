/*
 * Puts the engine's UTF-8 messages and text requests into modal Qt dialogs, each call blocking
 * until the user closes the dialog.
 */
#include "QtDialogs.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "TextQueryDialog.h"

namespace sorvel {

namespace {

QMessageBox::Icon ToQtIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Critical:
            return QMessageBox::Critical;
        case MessageIcon::None:
            break;
    }
    // Reached by None and by a value outside the enumeration.
    return QMessageBox::NoIcon;
}

void ShowBox(QWidget* parent, std::string_view text, QMessageBox::Icon icon) {
    QMessageBox box(icon, ApplicationTitle(), QString::fromUtf8(text), QMessageBox::Ok, parent);
    // Messages name files; a name must never be taken for markup.
    box.setTextFormat(Qt::PlainText);
    // Runs a nested event loop, so other handlers can run before this returns.
    box.exec();
}

}  // namespace

QString ApplicationTitle() { return QStringLiteral("Sorvel"); }

void QtDialogs::MessageBox(std::string_view text, MessageIcon icon) {
    ShowBox(parent_, text, ToQtIcon(icon));
}

void QtDialogs::ShowMessage(std::string_view text) { ShowBox(parent_, text, QMessageBox::NoIcon); }

// Handlers run inside this call, so the caller's state may have changed when it returns.
void QtDialogs::ProcessPendingEvents() { QCoreApplication::processEvents(); }

std::optional<std::string> QtDialogs::AskText(const TextRequest& request) {
    TextQueryDialog dialog(request, parent_);
    // A dismissed dialog gives nullopt, which keeps it distinct from a text accepted empty.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Text();
}

}  // namespace sorvel
