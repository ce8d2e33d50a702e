/*
 * Reads and steers other programs' windows by exchanging EWMH properties and requests with the
 * window manager over a borrowed xcb connection. The constructor interns the atoms and finds the
 * root window; if that fails m_atoms stays null, and the public calls that need the server check
 * it first and do nothing. Rectangles are in points on the interface and in X pixels on the wire,
 * with scale() converting at the boundary. Reads are blocking round trips, while changes are
 * queued and flushed before the method goes on. A released strip is cleaned up later by a timer,
 * and m_pendingStripDeletes decides whether that cleanup still applies.
 */
#include <platform/X11WindowSystem.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <xcb/res.h>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <algorithm>
#include <cmath>

namespace {

// The EWMH desktop number of a window shown on all desktops: windows() accepts it beside the
// current desktop, and setOnAllDesktops() writes it.
constexpr uint32_t allDesktops = 0xFFFFFFFF;
// Up to a second for the window manager to take a window out of the maximised state: a busy
// window manager can take a few hundred milliseconds, and a frame set before it has done so
// keeps the maximised borders for good.
constexpr int maximizeWaitSteps = 200;
constexpr unsigned long maximizeWaitStepMs = 5;

// The list must not have been wiped yet, because its atoms point into the reply's memory.
bool contains(const xcb_ewmh_get_atoms_reply_t& list, xcb_atom_t atom) {
    return std::find(list.atoms, list.atoms + list.atoms_len, atom) != list.atoms + list.atoms_len;
}

} // namespace

// Defined here so that the header needs no xcb-ewmh types. A null m_atoms also serves as the sign
// that there is no usable X connection.
struct X11WindowSystem::Atoms {
    xcb_ewmh_connection_t ewmh{};
    xcb_window_t root = 0;
};

// nativeInterface gives null when the running platform is not X11, so Wayland and a process
// without a QGuiApplication both end at null.
xcb_connection_t* X11WindowSystem::applicationConnection() {
    if (auto* x11 =
            qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        return x11->connection();
    return nullptr;
}

X11WindowSystem::X11WindowSystem(xcb_connection_t* connection, double pixelsPerPoint)
    : X11WindowSystem(connection, pixelsPerPoint, Timing()) {}

// Both early returns leave m_atoms null and clear m_connection, so an object built on a null or
// broken connection can still be called and destroyed.
X11WindowSystem::X11WindowSystem(xcb_connection_t* connection, double pixelsPerPoint,
                                 const Timing& timing)
    : m_connection(connection), m_pixelsPerPoint(pixelsPerPoint), m_timing(timing),
      m_context(std::make_unique<QObject>()) {
    if (!m_connection || xcb_connection_has_error(m_connection)) {
        m_connection = nullptr;
        return;
    }
    m_atoms = std::make_unique<Atoms>();
    xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(m_connection, &m_atoms->ewmh);
    if (!xcb_ewmh_init_atoms_replies(&m_atoms->ewmh, cookies, nullptr)) {
        m_atoms.reset();
        m_connection = nullptr;
        return;
    }
    // Only the first screen is served; the requests below likewise pass screen number 0.
    m_atoms->root = m_atoms->ewmh.screens[0]->root;

    // Active-window changes arrive as property changes on the root window. Event masks are
    // per client, so add to whatever this connection already selects there.
    xcb_get_window_attributes_reply_t* attrs = xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, m_atoms->root), nullptr);
    const uint32_t mask =
        (attrs ? attrs->your_event_mask : 0) | uint32_t(XCB_EVENT_MASK_PROPERTY_CHANGE);
    std::free(attrs);
    xcb_change_window_attributes(m_connection, m_atoms->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
    // Without an application object there is nothing to install the filter on. The flag then tells
    // the destructor that there is nothing to remove.
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_filterInstalled = true;
    }
}

// The filter is removed before the atoms it compares against are wiped. The connection is borrowed
// and stays open.
X11WindowSystem::~X11WindowSystem() {
    if (m_filterInstalled && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    if (m_atoms)
        xcb_ewmh_connection_wipe(&m_atoms->ewmh);
}

// X pixels per point. A positive value from the constructor wins; with 0, the default, the primary
// screen is asked at each call, so a changed ratio is picked up by the next conversion.
double X11WindowSystem::scale() const {
    if (m_pixelsPerPoint > 0)
        return m_pixelsPerPoint;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        return screen->devicePixelRatio();
    return 1;
}

bool X11WindowSystem::trusted() {
    if (!m_atoms)
        return false;
    // An EWMH window manager names its check window on the root, and the check window
    // names itself.
    xcb_window_t check = 0;
    if (!xcb_ewmh_get_supporting_wm_check_reply(
            &m_atoms->ewmh, xcb_ewmh_get_supporting_wm_check(&m_atoms->ewmh, m_atoms->root), &check,
            nullptr))
        return false;
    // A property left on the root by a manager that has exited names a window that no longer
    // exists, so this second query fails for it.
    xcb_window_t self = 0;
    return xcb_ewmh_get_supporting_wm_check_reply(
               &m_atoms->ewmh, xcb_ewmh_get_supporting_wm_check(&m_atoms->ewmh, check), &self,
               nullptr) &&
           self == check;
}

// The outer frame in points: the client area widened by the manager's borders. A client of 800 ×
// 600 pixels at (110, 130), with borders of 10 left, right and below and 30 above, gives at scale
// 2 the position (50, 50) and the size 410 × 320. Needs m_atoms, which the caller has checked.
std::optional<QRectF> X11WindowSystem::frameOf(WindowId id) {
    const auto window = xcb_window_t(id);
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
    if (!geometry)
        return std::nullopt;
    const double w = geometry->width;
    const double h = geometry->height;
    std::free(geometry);
    // The geometry's own position is relative to the parent, which is often a frame window of the
    // manager, so the client's origin is translated to the root instead.
    xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, window, m_atoms->root, 0, 0),
        nullptr);
    if (!origin)
        return std::nullopt;
    const double x = origin->dst_x;
    const double y = origin->dst_y;
    std::free(origin);
    xcb_ewmh_get_extents_reply_t extents{};
    // A window without the extents property counts as having no borders and is still reported.
    if (!xcb_ewmh_get_frame_extents_reply(
            &m_atoms->ewmh, xcb_ewmh_get_frame_extents(&m_atoms->ewmh, window), &extents, nullptr))
        extents = {};
    const double s = scale();
    return QRectF((x - extents.left) / s, (y - extents.top) / s,
                  (w + extents.left + extents.right) / s, (h + extents.top + extents.bottom) / s);
}

// Windows come in the order of the manager's client list, and each has to pass the type, state,
// desktop and geometry checks in turn. Each check waits for the server, so the time taken grows
// with the number of windows.
QList<WindowSystem::Window> X11WindowSystem::windows() {
    QList<Window> result;
    if (!m_atoms)
        return result;
    xcb_ewmh_connection_t* e = &m_atoms->ewmh;
    uint32_t current = 0;
    // If the manager does not tell the current desktop, the desktop check is dropped, so windows
    // of all desktops are listed instead of none.
    const bool knowsDesktop = xcb_ewmh_get_current_desktop_reply(
                                  e, xcb_ewmh_get_current_desktop(e, 0), &current, nullptr) != 0;
    xcb_ewmh_get_windows_reply_t clients{};
    if (!xcb_ewmh_get_client_list_reply(e, xcb_ewmh_get_client_list(e, 0), &clients, nullptr))
        return result;
    for (uint32_t i = 0; i < clients.windows_len; ++i) {
        const xcb_window_t window = clients.windows[i];
        xcb_ewmh_get_atoms_reply_t types{};
        // A window that states no type is kept; one whose types lack NORMAL, such as a pure dock,
        // is left out.
        if (xcb_ewmh_get_wm_window_type_reply(e, xcb_ewmh_get_wm_window_type(e, window), &types,
                                              nullptr)) {
            const bool normal = contains(types, e->_NET_WM_WINDOW_TYPE_NORMAL);
            // Wiped before the continue, since a skipped window would otherwise leak its reply;
            // the states below follow the same order.
            xcb_ewmh_get_atoms_reply_wipe(&types);
            if (!normal)
                continue;
        }
        bool maximized = false;
        xcb_ewmh_get_atoms_reply_t states{};
        if (xcb_ewmh_get_wm_state_reply(e, xcb_ewmh_get_wm_state(e, window), &states, nullptr)) {
            const bool skip = contains(states, e->_NET_WM_STATE_HIDDEN) ||
                              contains(states, e->_NET_WM_STATE_FULLSCREEN);
            // One direction is enough: a window maximised only vertically is reported as
            // maximised.
            maximized = contains(states, e->_NET_WM_STATE_MAXIMIZED_VERT) ||
                        contains(states, e->_NET_WM_STATE_MAXIMIZED_HORZ);
            xcb_ewmh_get_atoms_reply_wipe(&states);
            if (skip)
                continue;
        }
        uint32_t desktop = 0;
        // A window whose desktop cannot be read is kept.
        if (knowsDesktop &&
            xcb_ewmh_get_wm_desktop_reply(e, xcb_ewmh_get_wm_desktop(e, window), &desktop,
                                          nullptr) &&
            desktop != current && desktop != allDesktops)
            continue;
        // A window may close after the client list was read; it then has no geometry and is passed
        // over.
        const std::optional<QRectF> frame = frameOf(window);
        if (!frame)
            continue;
        Window w;
        w.id = window;
        w.pid = ownerOf(window).value_or(0);
        w.frame = *frame;
        w.maximized = maximized;
        result.append(w);
    }
    xcb_ewmh_get_windows_reply_wipe(&clients);
    return result;
}

// No value means that the window is gone or there is no X11, while 0 means that it exists but its
// process is unknown. The window's own property is preferred to the server's answer.
std::optional<qint64> X11WindowSystem::ownerOf(WindowId window) {
    if (!m_atoms)
        return std::nullopt;
    // A window that is gone has no geometry; one that names no process still exists.
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(
        m_connection, xcb_get_geometry(m_connection, xcb_window_t(window)), nullptr);
    if (!geometry)
        return std::nullopt;
    std::free(geometry);
    uint32_t pid = 0;
    if (xcb_ewmh_get_wm_pid_reply(&m_atoms->ewmh,
                                  xcb_ewmh_get_wm_pid(&m_atoms->ewmh, xcb_window_t(window)), &pid,
                                  nullptr))
        return qint64(pid);
    // Many older clients never name their process; the server knows it for local ones.
    return clientPid(window).value_or(0);
}

// Uses the X-Resource extension, with a single spec that asks for the process id of the client
// owning the window. The first entry carrying one is taken; without a reply or such an entry there
// is no value.
std::optional<qint64> X11WindowSystem::clientPid(WindowId window) {
    xcb_res_client_id_spec_t spec{xcb_window_t(window), XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    xcb_res_query_client_ids_reply_t* reply = xcb_res_query_client_ids_reply(
        m_connection, xcb_res_query_client_ids(m_connection, 1, &spec), nullptr);
    if (!reply)
        return std::nullopt;
    std::optional<qint64> pid;
    for (auto it = xcb_res_query_client_ids_ids_iterator(reply); it.rem;
         xcb_res_client_id_value_next(&it)) {
        // An entry's value is a counted list of 32-bit words, so its length is checked before the
        // first word is read.
        if (!(it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) ||
            xcb_res_client_id_value_value_length(it.data) < 1)
            continue;
        pid = qint64(*xcb_res_client_id_value_value(it.data));
        break;
    }
    std::free(reply);
    return pid;
}

// The inverse of frameOf(): at scale 2, with borders of 10 left, right and below and 30 above, the
// frame (50, 50, 410 × 320) asks for position (100, 100) and a client size of 800 × 600.
void X11WindowSystem::setFrame(WindowId id, const QRectF& frame) {
    if (!m_atoms)
        return;
    const auto window = xcb_window_t(id);
    xcb_ewmh_get_extents_reply_t extents{};
    if (!xcb_ewmh_get_frame_extents_reply(
            &m_atoms->ewmh, xcb_ewmh_get_frame_extents(&m_atoms->ewmh, window), &extents, nullptr))
        extents = {};
    // NorthWest gravity: x and y place the outer frame, width and height size the client.
    const double s = scale();
    const long x = std::lround(frame.x() * s);
    const long y = std::lround(frame.y() * s);
    const long w = std::lround(frame.width() * s) - long(extents.left + extents.right);
    const long h = std::lround(frame.height() * s) - long(extents.top + extents.bottom);
    // A frame no larger than its borders leaves no client area, and X windows cannot be smaller
    // than one pixel, so nothing is asked and the window stays as it is.
    if (w < 1 || h < 1)
        return;
    const auto flags = xcb_ewmh_moveresize_window_opt_flags_t(
        XCB_EWMH_MOVERESIZE_WINDOW_X | XCB_EWMH_MOVERESIZE_WINDOW_Y |
        XCB_EWMH_MOVERESIZE_WINDOW_WIDTH | XCB_EWMH_MOVERESIZE_WINDOW_HEIGHT);
    // Positions left of or above the origin are negative; the unsigned cast keeps their 32-bit
    // pattern, which the receiver reads as signed.
    xcb_ewmh_request_moveresize_window(&m_atoms->ewmh, 0, window, XCB_GRAVITY_NORTH_WEST,
                                       XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER, flags, uint32_t(x),
                                       uint32_t(y), uint32_t(w), uint32_t(h));
    xcb_flush(m_connection);
}

// One request changes both directions together. Maximising returns as soon as it is sent;
// restoring blocks until the state is gone or the wait runs out.
void X11WindowSystem::setMaximized(WindowId window, bool maximized) {
    if (!m_atoms)
        return;
    xcb_ewmh_request_change_wm_state(&m_atoms->ewmh, 0, xcb_window_t(window),
                                     maximized ? XCB_EWMH_WM_STATE_ADD : XCB_EWMH_WM_STATE_REMOVE,
                                     m_atoms->ewmh._NET_WM_STATE_MAXIMIZED_VERT,
                                     m_atoms->ewmh._NET_WM_STATE_MAXIMIZED_HORZ,
                                     XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
    xcb_flush(m_connection);
    if (maximized)
        return;
    // A move that follows at once needs the frame extents of the restored window (its
    // borders come back), so wait briefly for the window manager to carry this out.
    for (int i = 0; i < maximizeWaitSteps; ++i) {
        if (!isMaximized(window))
            return;
        // Sleeps on the calling thread, so its event loop stands still meanwhile.
        QThread::msleep(maximizeWaitStepMs);
    }
}

// A state that cannot be read counts as not maximised, so a window that closes during the wait in
// setMaximized() ends it early. The caller has checked m_atoms.
bool X11WindowSystem::isMaximized(WindowId window) {
    xcb_ewmh_get_atoms_reply_t states{};
    if (!xcb_ewmh_get_wm_state_reply(&m_atoms->ewmh,
                                     xcb_ewmh_get_wm_state(&m_atoms->ewmh, xcb_window_t(window)),
                                     &states, nullptr))
        return false;
    const bool result = contains(states, m_atoms->ewmh._NET_WM_STATE_MAXIMIZED_VERT) ||
                        contains(states, m_atoms->ewmh._NET_WM_STATE_MAXIMIZED_HORZ);
    xcb_ewmh_get_atoms_reply_wipe(&states);
    return result;
}

void X11WindowSystem::setOnAllDesktops(WindowId window, bool all) {
    if (!m_atoms || window == 0)
        return;
    xcb_ewmh_connection_t* e = &m_atoms->ewmh;
    uint32_t desktop = 0;
    // Leaving all desktops means moving to the one shown now. If the manager does not tell which
    // that is, the window is left alone.
    if (!all && !xcb_ewmh_get_current_desktop_reply(e, xcb_ewmh_get_current_desktop(e, 0), &desktop,
                                                    nullptr))
        return;
    if (all)
        desktop = allDesktops;
    // The property covers a window not yet mapped; the request, one the manager manages.
    xcb_ewmh_set_wm_desktop(e, xcb_window_t(window), desktop);
    // The NORMAL source marks an application acting on its own window, whereas setFrame() and
    // setMaximized() use OTHER, as pagers do.
    xcb_ewmh_request_change_wm_desktop(e, 0, xcb_window_t(window), desktop,
                                       XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
    xcb_flush(m_connection);
}

// Only observes: each path returns false, so Qt still handles the event.
bool X11WindowSystem::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (!m_atoms || eventType != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client, so it is masked off before the comparison.
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    auto* property = reinterpret_cast<xcb_property_notify_event_t*>(event);
    if (property->window == m_atoms->root && property->atom == m_atoms->ewmh._NET_ACTIVE_WINDOW &&
        onActivation)
        onActivation();
    return false;
}

void X11WindowSystem::reserveStrip(WindowId window, Qt::Edge edge, const QRectF& band) {
    if (!m_atoms || window == 0)
        return;
    // A strip reserved again is no longer to be deleted.
    m_pendingStripDeletes.remove(window);
    const double s = scale();
    const auto px = [s](double v) { return std::lround(v * s); };
    // Window managers measure a reservation from the outer edges of all screens together:
    // the root window's, until a screen goes without the root shrinking with it. The
    // connection's setup data would keep the root's size from when the program started.
    QRectF desktop;
    // The first union starts from a null rectangle, which united() ignores.
    for (QScreen* screen : QGuiApplication::screens())
        desktop = desktop.united(QRectF(screen->geometry()));
    long desktopLeft = px(desktop.left()), desktopTop = px(desktop.top());
    long desktopRight = px(desktop.x() + desktop.width());
    long desktopBottom = px(desktop.y() + desktop.height());
    // Without screens the union is empty, and the root's size is asked from the server, with its
    // corner at 0, 0.
    if (desktop.isEmpty()) {
        xcb_get_geometry_reply_t* root = xcb_get_geometry_reply(
            m_connection, xcb_get_geometry(m_connection, m_atoms->root), nullptr);
        if (!root)
            return;
        desktopLeft = desktopTop = 0;
        desktopRight = root->width;
        desktopBottom = root->height;
        std::free(root);
    }
    const long left = px(band.left()), right = px(band.x() + band.width());
    const long top = px(band.top()), bottom = px(band.y() + band.height());
    // Thickness from the desktop's edge, and the span along it (last pixel included).
    xcb_ewmh_wm_strut_partial_t strut{};
    switch (edge) {
    case Qt::LeftEdge:
        // Struts are unsigned, so a negative difference is clamped to 0; the bare cast would turn
        // it into a reservation of billions of pixels.
        strut.left = uint32_t(std::max(0L, right - desktopLeft));
        strut.left_start_y = uint32_t(std::max(0L, top));
        strut.left_end_y = uint32_t(std::max(0L, bottom - 1));
        break;
    case Qt::RightEdge:
        // With the desktop's right edge at 1920 and a band from 1880, 40 pixels are reserved; a
        // band from 0 to 1080 spans rows 0 to 1079.
        strut.right = uint32_t(std::max(0L, desktopRight - left));
        strut.right_start_y = uint32_t(std::max(0L, top));
        strut.right_end_y = uint32_t(std::max(0L, bottom - 1));
        break;
    case Qt::TopEdge:
        strut.top = uint32_t(std::max(0L, bottom - desktopTop));
        strut.top_start_x = uint32_t(std::max(0L, left));
        strut.top_end_x = uint32_t(std::max(0L, right - 1));
        break;
    case Qt::BottomEdge:
        // The thickness includes any space below a shorter screen: with the desktop's bottom at
        // 1440 and a band starting at 1040, 400 pixels are reserved even if that screen ends at
        // 1080.
        strut.bottom = uint32_t(std::max(0L, desktopBottom - top));
        strut.bottom_start_x = uint32_t(std::max(0L, left));
        strut.bottom_end_x = uint32_t(std::max(0L, right - 1));
        break;
    }
    xcb_ewmh_set_wm_strut_partial(&m_atoms->ewmh, xcb_window_t(window), strut);
    // Older window managers (fluxbox) read only the plain strut, which spans the whole edge.
    xcb_ewmh_set_wm_strut(&m_atoms->ewmh, xcb_window_t(window), strut.left, strut.right, strut.top,
                          strut.bottom);
    xcb_flush(m_connection);
}

void X11WindowSystem::releaseStrip(WindowId window) {
    if (!m_atoms || window == 0)
        return;
    // Some window managers (fluxbox) never look at a strut that is deleted and keep the
    // strip reserved; every one reads a strut set to nothing. The properties go once the
    // window manager has had time to read the zeros.
    xcb_ewmh_set_wm_strut_partial(&m_atoms->ewmh, xcb_window_t(window), {});
    xcb_ewmh_set_wm_strut(&m_atoms->ewmh, xcb_window_t(window), 0, 0, 0, 0);
    xcb_flush(m_connection);
    // Being a set, it holds one entry after two releases: the first timer to fire deletes the
    // properties and the next finds nothing to do.
    m_pendingStripDeletes.insert(window);
    QTimer::singleShot(m_timing.stripDeleteDelayMs, m_context.get(), [this, window] {
        // The entry is missing when reserveStrip() has taken the window back meanwhile; deleting
        // then would drop the new reservation.
        if (!m_pendingStripDeletes.remove(window) || !m_atoms)
            return;
        xcb_delete_property(m_connection, xcb_window_t(window),
                            m_atoms->ewmh._NET_WM_STRUT_PARTIAL);
        xcb_delete_property(m_connection, xcb_window_t(window), m_atoms->ewmh._NET_WM_STRUT);
        xcb_flush(m_connection);
    });
}
