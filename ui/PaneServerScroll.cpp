// On X11, the pane's rows moved by whole rows as a terminal moves them: the server copies
// the window's own pixels, once, and the pane draws the moved rows in its backing store after
// the key's frame. Qt's own scroll copies them twice on the server (within its pixmap, then
// to the window).
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QWindow>
#include <utility>

#include "QtTextPane.h"

namespace sorvel {

namespace {

// The server's word on pixels a copy moved that were not the window's: a copy whose source
// it could not read (under another window), or a part of the window uncovered before the
// copy, whose Expose comes after it and would be drawn where the pixels no longer are. Either
// way the pane's whole view is drawn again from the backing store.
class CopyExposures : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const int kind = event->response_type & 0x7F;
        xcb_window_t window = 0;
        if (kind == XCB_GRAPHICS_EXPOSURE)
            window = static_cast<const xcb_graphics_exposure_event_t*>(message)->drawable;
        else if (kind == XCB_EXPOSE)
            window = static_cast<const xcb_expose_event_t*>(message)->window;
        else
            return false;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->internalWinId() != window) continue;
            for (QtTextPane* pane : top->findChildren<QtTextPane*>())
                if (kind == XCB_GRAPHICS_EXPOSURE || pane->CopiedAfter(event->sequence))
                    pane->viewport()->update();
        }
        return false;
    }
};

}  // namespace

// Whether the server made a copy of this pane's after the request numbered `sequence` (its
// low 16 bits, as events carry it).
bool QtTextPane::CopiedAfter(std::uint16_t sequence) const {
    return copies_ > 0 && static_cast<std::int16_t>(sequence - lastCopy_) < 0;
}

QtTextPane::~QtTextPane() {
    if (copyGc_ == 0) return;
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        xcb_free_gc(x11->connection(), copyGc_);
}

bool QtTextPane::ScrollOnServer(const QRect& rows, int dy) {
    QWidget* view = viewport();
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    QWidget* top = window();
    // (A frame asked for and not yet painted would be moved half drawn.)
    QBackingStore* store = SharedStore();
    if (x11 == nullptr || store == nullptr || top->devicePixelRatioF() != 1.0 || !keyFrameClean_ ||
        view->nativeParentWidget() != top || dy == 0 || std::abs(dy) >= rows.height())
        return false;
    // A widget over the rows (a note in the corner) would be moved with them: Qt's own scroll
    // keeps it in place.
    for (const QObject* child : children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        if (widget != nullptr && widget != view && widget->isVisible() &&
            widget->geometry().intersects(view->geometry()))
            return false;
    }
    for (const QObject* child : view->children())
        if (child->isWidgetType()) return false;

    const QRect area = rows.translated(view->mapTo(top, QPoint()));
    auto* image =
        store->paintDevice() != nullptr && store->paintDevice()->devType() == QInternal::Image
            ? static_cast<QImage*>(store->paintDevice())
            : nullptr;
    if (image == nullptr || image->depth() != 32 || !image->rect().contains(area)) return false;
    const int kept = area.height() - std::abs(dy);
    xcb_connection_t* connection = x11->connection();
    const auto window = static_cast<xcb_window_t>(top->winId());
    if (copyGc_ == 0 || copyGcWindow_ != window) {
        static CopyExposures exposures;
        static bool installed = false;
        if (!installed) QCoreApplication::instance()->installNativeEventFilter(&exposures);
        installed = true;
        if (copyGc_ != 0) xcb_free_gc(connection, copyGc_);
        copyGc_ = xcb_generate_id(connection);
        const uint32_t exposuresOn = 1;
        xcb_create_gc(connection, copyGc_, window, XCB_GC_GRAPHICS_EXPOSURES, &exposuresOn);
        copyGcWindow_ = window;
    }
    const int from = dy < 0 ? area.top() - dy : area.top();
    const int to = dy < 0 ? area.top() : area.top() + dy;
    const xcb_void_cookie_t copy = xcb_copy_area(
        connection, window, window, copyGc_, static_cast<int16_t>(area.x()),
        static_cast<int16_t>(from), static_cast<int16_t>(area.x()), static_cast<int16_t>(to),
        static_cast<uint16_t>(area.width()), static_cast<uint16_t>(kept));
    lastCopy_ = static_cast<std::uint16_t>(copy.sequence);
    ++copies_;
    xcb_flush(connection);
    // The store's pixels are not moved here: what the key changes is painted and flushed
    // first, while the server copies, and the rest is drawn in the store afterwards
    // (DrawStaleRows). Begun as a paint, the store takes the area out of what it serves from
    // its pixmap on the server, which still holds the rows where they were.
    store->beginPaint(area);
    store->endPaint();
    staleRows_ += rows;
    view->update(dy < 0 ? QRect(rows.left(), rows.bottom() + 1 + dy, rows.width(), -dy)
                        : QRect(rows.left(), rows.top(), rows.width(), dy));
    return true;
}

void QtTextPane::DrawStaleRows(bool clean) {
    if (staleRows_.isEmpty()) return;
    const QRegion stale = std::exchange(staleRows_, QRegion());
    QWidget* view = viewport();
    // Since the copy a widget may have come over the rows, which Qt paints over them.
    if (!clean) {
        view->update(stale);
        return;
    }
    // The store as the copy found it (ScrollOnServer), or the rows drawn and flushed as any
    // paint.
    QBackingStore* store = SharedStore();
    QPaintDevice* device = store != nullptr ? store->paintDevice() : nullptr;
    if (device == nullptr || device->devType() != QInternal::Image ||
        window()->devicePixelRatioF() != 1.0 || view->nativeParentWidget() != window()) {
        view->update(stale);
        return;
    }
    auto* image = static_cast<QImage*>(device);
    const QPoint at = view->mapTo(window(), QPoint());
    const QRegion there = stale.translated(at);
    // Begun as a paint, the store waits for the server to have read what it shared there.
    store->beginPaint(there);
    QPaintEngine* engine = image->paintEngine();
    // Painted as Qt paints the pane, within the area as its bounds.
    engine->setSystemClip(there);
    {
        // As a painter on the pane's viewport begins: its direction, pen and font.
        QPainter painter(image);
        painter.translate(at);
        painter.setLayoutDirection(view->layoutDirection());
        painter.setPen(palette().color(view->foregroundRole()));
        painter.setFont(QFont(font(), view));
        // (The count of rows drawn from pictures stays the frame's.)
        const int pictured = cellImageRows_;
        PaintRows(painter, stale);
        cellImageRows_ = pictured;
    }
    engine->setSystemClip(QRegion());
    store->endPaint();
    PrepareNextFrame(stale);
}

}  // namespace sorvel
