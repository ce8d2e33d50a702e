/*
 * Follows the owner of the tray selection over an X connection of its own and reads the foreground
 * colour that owner publishes. The constructor subscribes to the root window and takes a first
 * reading; after that the socket notifier runs readEvents, which drains the queue and refreshes at
 * most once per batch. Events only say that something may have changed: the owner and colour are
 * always asked from the server.
 */
#include <platform/X11TrayHost.h>

#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

uint32_t internAtom(xcb_connection_t* c, const char* name) {
    // The 0 has the server create a missing atom, so the names can be watched before any host has
    // used them. A failed request gives atom 0.
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const uint32_t atom = reply ? reply->atom : 0;
    std::free(reply);
    return atom;
}

} // namespace

// The application's connection is only tested, as a sign that the program runs on X11.
X11TrayHost::X11TrayHost(xcb_connection_t* application, QObject* parent) : TrayHost(parent) {
    if (!application)
        return;
    // The same display the program uses, found the same way.
    m_connection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even on failure, and it still has to be released; the null
    // then keeps the destructor from releasing it again.
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    m_root = screens.data->root;
    m_selection = internAtom(m_connection, "_NET_SYSTEM_TRAY_S0");
    m_manager = internAtom(m_connection, "MANAGER");
    m_colors = internAtom(m_connection, "_NET_SYSTEM_TRAY_COLORS");
    m_notifier =
        new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11TrayHost::readEvents);
    // A new host announces itself to the root window's structure listeners.
    listen(m_root, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    refresh(false);
}

X11TrayHost::~X11TrayHost() {
    // The notifier goes first, as disconnecting closes the descriptor it watches.
    delete m_notifier;
    if (m_connection)
        xcb_disconnect(m_connection);
}

void X11TrayHost::listen(uint32_t window, uint32_t mask) {
    // This replaces the mask this connection had on the window. No reply is awaited, so the flush
    // is what sends the request.
    xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
}

void X11TrayHost::refresh(bool hostChanged) {
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_selection), nullptr);
    const uint32_t window = owner ? owner->owner : 0;
    std::free(owner);
    // A new owner is listened to before its colours are read, so a change after the read still
    // arrives as an event.
    if (window != m_owner) {
        hostChanged = true;
        m_owner = window;
        if (window)
            listen(window, XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE);
    }
    // Twelve values: the normal, error, warning and success colours, 16 bits a channel.
    std::optional<QColor> foreground;
    if (m_owner) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, m_owner, m_colors, XCB_ATOM_CARDINAL, 0, 12),
            nullptr);
        // A missing, shorter or differently formatted property leaves the colour empty.
        if (reply && reply->format == 32 && reply->value_len >= 12) {
            const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply));
            // Clamped because a plain cast would wrap: 0x12345 becomes 0xffff, not 0x2345.
            const auto channel = [](uint32_t c) { return quint16(std::min<uint32_t>(c, 0xffff)); };
            foreground = QColor::fromRgba64(channel(v[0]), channel(v[1]), channel(v[2]));
        }
        std::free(reply);
    }
    const bool colourChanged = foreground != m_foreground;
    m_foreground = foreground;
    if (hostChanged || colourChanged)
        Q_EMIT changed();
}

void X11TrayHost::readEvents() {
    bool again = false;
    bool hostChanged = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        // The top bit marks events sent by another client, as the host's announcement is; without
        // the mask it would match no case. Errors have type 0 and fall to the default.
        switch (event->response_type & 0x7f) {
        case XCB_CLIENT_MESSAGE: {
            const auto* e = reinterpret_cast<const xcb_client_message_event_t*>(event);
            // Managers of other selections announce themselves with the same message type, so the
            // selection is compared too.
            if (e->type == m_manager && e->format == 32 && e->data.data32[1] == m_selection)
                again = hostChanged = true;
            break;
        }
        case XCB_DESTROY_NOTIFY:
            if (reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == m_owner) {
                // Forgetting the owner makes refresh subscribe again even if the next one gets the
                // same window id.
                m_owner = 0;
                again = hostChanged = true;
            }
            break;
        case XCB_PROPERTY_NOTIFY:
            if (reinterpret_cast<const xcb_property_notify_event_t*>(event)->atom == m_colors)
                again = true;
            break;
        default:
            break;
        }
        std::free(event);
    }
    if (again)
        refresh(hostChanged);
}
