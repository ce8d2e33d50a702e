/*
 * Answers a host's property reads from stored values and turns its click calls into signals of the
 * item, with the point converted to Qt's coordinates first. The setters only store a value and
 * tell whether it differed. They emit no change signal, so a caller that wants hosts to read again
 * has to emit it.
 */
#include <platform/StatusNotifierItemAdaptor.h>

#include <platform/StatusNotifierItem.h>

#include <QGuiApplication>
#include <QScreen>

namespace {

// Hosts give the point in the display's own pixels; Qt places windows in its scaled ones,
// which keep each screen's origin and divide the distance from it by the screen's ratio.
QPoint fromDevicePixels(QPoint at) {
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect logical = screen->geometry();
        const qreal ratio = screen->devicePixelRatio();
        // A screen at (1920, 0) of 1280 by 720 with ratio 1.5 spans 1920 by 1080 device pixels
        // from that origin. The point (2220, 300) lies 300, 300 inside it, which becomes 200, 200,
        // so the result is (2120, 200).
        const QRect device(logical.topLeft(), (QSizeF(logical.size()) * ratio).toSize());
        if (device.contains(at))
            return logical.topLeft() + ((at - logical.topLeft()).toPointF() / ratio).toPoint();
    }
    // A point on no screen is passed on unconverted.
    return at;
}

} // namespace

// The item is also the parent: QtDBus finds adaptors among an object's children, and the adaptor
// is deleted with the item it points to.
StatusNotifierItemAdaptor::StatusNotifierItemAdaptor(StatusNotifierItem* item)
    : QDBusAbstractAdaptor(item), m_item(item) {}

QString StatusNotifierItemAdaptor::id() const {
    const QString entry = QGuiApplication::desktopFileName();
    return entry.isEmpty() ? QCoreApplication::applicationName() : entry;
}

QString StatusNotifierItemAdaptor::title() const {
    return QCoreApplication::applicationName();
}

bool StatusNotifierItemAdaptor::setIconPixmap(const QList<SniPixmap>& pixmaps) {
    if (pixmaps == m_pixmaps)
        return false;
    m_pixmaps = pixmaps;
    return true;
}

bool StatusNotifierItemAdaptor::setToolTip(const QString& text) {
    if (text == m_toolTip)
        return false;
    m_toolTip = text;
    return true;
}

bool StatusNotifierItemAdaptor::setLabel(const QString& text, const QString& guide) {
    if (text == m_label && guide == m_labelGuide)
        return false;
    m_label = text;
    m_labelGuide = guide;
    return true;
}

void StatusNotifierItemAdaptor::Activate(int x, int y) {
    Q_EMIT m_item->activated(fromDevicePixels(QPoint(x, y)));
}

void StatusNotifierItemAdaptor::ContextMenu(int x, int y) {
    Q_EMIT m_item->contextMenuRequested(fromDevicePixels(QPoint(x, y)));
}

void StatusNotifierItemAdaptor::SecondaryActivate(int, int) {}

void StatusNotifierItemAdaptor::Scroll(int, const QString&) {}
