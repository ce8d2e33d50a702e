#include <desktop/Attention.h>

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t urgencyHint = 1u << 8;

// Sets or clears the urgency bit in WM_HINTS, keeping the other fields Qt wrote.
void setUrgency(QWidget* window, bool urgent) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || !window->testAttribute(Qt::WA_WState_Created))
        return;
    const auto win = xcb_window_t(window->winId());
    uint32_t hints[9] = {};
    if (xcb_get_property_reply_t* r = xcb_get_property_reply(
            c, xcb_get_property(c, 0, win, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9), nullptr)) {
        const int length = std::min(xcb_get_property_value_length(r), int(sizeof hints));
        std::memcpy(hints, xcb_get_property_value(r), size_t(std::max(length, 0)));
        std::free(r);
    }
    const uint32_t flags = urgent ? hints[0] | urgencyHint : hints[0] & ~urgencyHint;
    if (flags == hints[0])
        return;
    hints[0] = flags;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9,
                        hints);
    xcb_flush(c);
}

// Clears the urgency hint when the window is activated, as the window manager does with
// the demands-attention state. Its own meta-object lets `findChild` tell it from the window's
// other children.
class UrgencyReset : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate) {
            setUrgency(static_cast<QWidget*>(watched), false);
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};

} // namespace

void requestAttention(QWidget* window) {
    if (!window || window->isActiveWindow())
        return;
    QApplication::alert(window, 0);
    setUrgency(window, true);
    if (!window->findChild<UrgencyReset*>(QString(), Qt::FindDirectChildrenOnly)) {
        auto* reset = new UrgencyReset(window);
        window->installEventFilter(reset);
    }
}

#include "Attention.moc"
