#include "LaterText.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <new>

namespace sorvel {
namespace {

QString PlainText() { return QStringLiteral("text/plain"); }

}  // namespace

bool LaterText::hasFormat(const QString& mimeType) const { return mimeType == PlainText(); }

QStringList LaterText::formats() const { return {PlainText()}; }

QVariant LaterText::retrieveData(const QString& mimeType, QMetaType type) const {
    if (mimeType != PlainText()) return {};
    // Asked for from the event loop, by another program's paste: a copy of megabytes that
    // finds no memory gives nothing, rather than ending the viewer.
    try {
        const std::string text = read_();
        if (text.empty()) return {};
        // X11's UTF8_STRING takes these bytes as they are; a QString only where one is asked
        // for.
        QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
        if (type.id() == QMetaType::QString) return QString::fromUtf8(bytes);
        return bytes;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

}  // namespace sorvel
