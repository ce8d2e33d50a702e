#include "X11TrayHost.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusServiceWatcher>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

uint32_t internAtom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const uint32_t atom = reply ? reply->atom : 0;
    std::free(reply);
    return atom;
}

} // namespace

X11TrayHost::X11TrayHost(xcb_connection_t* connection, QObject* parent)
    : TrayHost(parent), m_connection(connection),
      m_watcher(new QDBusServiceWatcher(QStringLiteral("org.kde.StatusNotifierWatcher"),
                                        QDBusConnection::sessionBus(),
                                        QDBusServiceWatcher::WatchForRegistration, this)) {
    connect(m_watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] { refresh(true); });
    if (!m_connection || xcb_connection_has_error(m_connection)) {
        m_connection = nullptr;
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    if (screens.rem == 0) {
        m_connection = nullptr;
        return;
    }
    m_root = screens.data->root;
    m_selection = internAtom(m_connection, "_NET_SYSTEM_TRAY_S0");
    m_manager = internAtom(m_connection, "MANAGER");
    m_colors = internAtom(m_connection, "_NET_SYSTEM_TRAY_COLORS");
    // A new host announces itself to the root window's structure listeners.
    watch(m_root, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_filterInstalled = true;
    }
    refresh(false);
}

X11TrayHost::~X11TrayHost() {
    if (m_filterInstalled && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void X11TrayHost::watch(uint32_t window, uint32_t mask) {
    // Event masks belong to the connection, which Qt shares: add to what it selects.
    xcb_get_window_attributes_reply_t* attrs = xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
    if (!attrs)
        return;
    const uint32_t value = attrs->your_event_mask | mask;
    std::free(attrs);
    xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &value);
    xcb_flush(m_connection);
}

void X11TrayHost::refresh(bool hostChanged) {
    std::optional<QColor> foreground;
    if (m_connection) {
        xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
            m_connection, xcb_get_selection_owner(m_connection, m_selection), nullptr);
        const uint32_t window = owner ? owner->owner : 0;
        std::free(owner);
        if (window != m_owner) {
            hostChanged = true;
            m_owner = window;
            if (window)
                watch(window, XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE);
        }
        // Twelve values: the normal, error, warning and success colours, 16 bits a channel.
        if (m_owner) {
            xcb_get_property_reply_t* reply = xcb_get_property_reply(
                m_connection,
                xcb_get_property(m_connection, 0, m_owner, m_colors, XCB_ATOM_CARDINAL, 0, 12),
                nullptr);
            if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 12) {
                const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply));
                foreground = QColor::fromRgba64(uint16_t(std::min<uint32_t>(v[0], 0xffff)),
                                                uint16_t(std::min<uint32_t>(v[1], 0xffff)),
                                                uint16_t(std::min<uint32_t>(v[2], 0xffff)));
            }
            std::free(reply);
        }
    }
    const bool colourChanged = foreground != m_foreground;
    m_foreground = foreground;
    if (hostChanged || colourChanged)
        Q_EMIT changed();
}

bool X11TrayHost::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (!m_connection || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7f) {
    case XCB_CLIENT_MESSAGE: {
        const auto* e = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (e->window == m_root && e->type == m_manager && e->format == 32 &&
            e->data.data32[1] == m_selection)
            refresh(true);
        break;
    }
    case XCB_DESTROY_NOTIFY:
        if (m_owner &&
            reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == m_owner) {
            m_owner = 0;
            refresh(true);
        }
        break;
    case XCB_PROPERTY_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (m_owner && e->window == m_owner && e->atom == m_colors)
            refresh(false);
        break;
    }
    default:
        break;
    }
    return false;
}
