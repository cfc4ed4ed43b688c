#include "FileDrop.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace sorvel {

std::string DroppedPath(const QMimeData& data) {
    // The URI list keeps each path's bytes percent-encoded, so a name that is not UTF-8
    // survives; QUrl's decoded paths would not.
    const QList<QByteArray> lines = data.data("text/uri-list").split('\n');
    for (QByteArray line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QUrl url = QUrl::fromEncoded(line);
        if (!url.isLocalFile()) continue;
        const QByteArray path =
            QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        if (!path.isEmpty()) return path.toStdString();
    }
    return {};
}

FileDrop::FileDrop(QWidget& mainWindow, Viewer& viewer, CommandGuard guard)
    : QObject(&mainWindow), mainWindow_(mainWindow), viewer_(viewer), guard_(std::move(guard)) {
    mainWindow.setAcceptDrops(true);  // so that a drop anywhere on it has a receiver
    qApp->installEventFilter(this);
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != &mainWindow_) return false;
    auto* drop = static_cast<QDropEvent*>(event);
    const std::string path = DroppedPath(*drop->mimeData());
    if (path.empty()) return false;
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop) Open(path);
    return true;
}

void FileDrop::Open(const std::string& path) {
    RunThrough(guard_, [&] { viewer_.OpenFile(path); });
}

}  // namespace sorvel
