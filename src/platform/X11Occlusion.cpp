#include <platform/X11Occlusion.h>

#include <platform/X11WindowSystem.h>

#include <QCoreApplication>
#include <QEvent>

#include <xcb/xcb.h>

#include <cstdlib>

X11Occlusion::X11Occlusion(QWindow* window, QObject* parent) : QObject(parent), m_window(window) {
    if (!window || !X11WindowSystem::applicationConnection())
        return;
    window->installEventFilter(this);
    QCoreApplication::instance()->installNativeEventFilter(this);
    select();
}

X11Occlusion::~X11Occlusion() {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void X11Occlusion::select() {
    xcb_connection_t* c = X11WindowSystem::applicationConnection();
    if (!c || !m_window || !m_window->handle())
        return;
    const auto id = xcb_window_t(m_window->winId());
    // Event masks are per client: add to what this connection already asks for on the window.
    xcb_get_window_attributes_reply_t* attrs =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr);
    if (!attrs)
        return;
    const uint32_t mask = attrs->your_event_mask;
    std::free(attrs);
    if (id != m_selectedOn)
        setCovered(false); // a new X window: its first report comes as it is mapped
    m_selectedOn = id;
    if (mask & XCB_EVENT_MASK_VISIBILITY_CHANGE)
        return;
    // The mask was set afresh (a change of flags does so), and any report sent meanwhile is
    // lost: the window manager raising the window as it comes on top says nothing we would
    // hear. The server reports only changes, so a window held covered could stay frozen;
    // it counts as seen until the server says otherwise.
    setCovered(false);
    const uint32_t wanted = mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
    xcb_change_window_attributes(c, id, XCB_CW_EVENT_MASK, &wanted);
    xcb_flush(c);
}

bool X11Occlusion::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Expose:
        case QEvent::FocusIn:
            select();
            break;
        case QEvent::Hide:
            // An unmapped window is reported afresh when it is mapped again.
            setCovered(false);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool X11Occlusion::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || !m_selectedOn)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7f) {
    case XCB_VISIBILITY_NOTIFY: {
        const auto* v = reinterpret_cast<const xcb_visibility_notify_event_t*>(event);
        if (v->window == m_selectedOn)
            setCovered(v->state == XCB_VISIBILITY_FULLY_OBSCURED);
        break;
    }
    case XCB_PROPERTY_NOTIFY:
        // A change of the window's flags resets its event mask, and with it the window
        // manager's state of the window changes: ask again.
        if (reinterpret_cast<const xcb_property_notify_event_t*>(event)->window == m_selectedOn)
            select();
        break;
    case XCB_UNMAP_NOTIFY:
        // Unmapped, the window is unseen for another reason; mapped again, the server reports
        // its visibility anew.
        if (reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window == m_selectedOn)
            setCovered(false);
        break;
    default:
        break;
    }
    return false;
}

void X11Occlusion::setCovered(bool covered) {
    if (covered == m_covered)
        return;
    m_covered = covered;
    Q_EMIT coveredChanged(covered);
    if (m_onChange)
        m_onChange(covered);
}

void X11Occlusion::setOnChange(std::function<void(bool covered)> onChange) {
    m_onChange = std::move(onChange);
}
