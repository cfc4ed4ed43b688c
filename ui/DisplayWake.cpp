#include "DisplayWake.h"

#include <QtGui/qguiapplication_platform.h>
#include <poll.h>
#include <xcb/xcb.h>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>

namespace sorvel {

bool WaitWhileReadable(int fd, std::chrono::microseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        pollfd watched{fd, POLLIN, 0};
        if (poll(&watched, 1, 0) <= 0) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
    }
}

void WakeOnDisplayInput() {
    static bool installed = false;
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    if (installed || x11 == nullptr || x11->connection() == nullptr) return;
    installed = true;
    const int fd = xcb_get_file_descriptor(x11->connection());
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, qGuiApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, fd] {
        // The reader takes what came within microseconds; one that does not (a loaded
        // machine, a broken connection) is left to wake the thread as it always does.
        using namespace std::chrono_literals;
        if (WaitWhileReadable(fd, 200us)) return;
        notifier->setEnabled(false);
        QTimer::singleShot(50ms, notifier, [notifier] { notifier->setEnabled(true); });
    });
    // Gone before the connection is.
    QObject::connect(qGuiApp, &QCoreApplication::aboutToQuit, notifier, &QObject::deleteLater);
}

}  // namespace sorvel
