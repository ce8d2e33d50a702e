/*
 * Asks the X server whether the compositing manager's selection for the default screen has an
 * owner; without an X11 connection the answer is true.
 */
#include <desktop/Compositor.h>

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

bool compositorRunning() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return true;
    // The default screen's number; Qt opens the display named by DISPLAY.
    int screen = 0;
    const QByteArray display = qgetenv("DISPLAY");
    // The dot counts only after the last colon, so dots in a host name are skipped: ":0.1" gives
    // 1, ":0" keeps 0.
    if (const qsizetype dot = display.lastIndexOf('.'); dot > display.lastIndexOf(':'))
        screen = display.mid(dot + 1).toInt();
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    // The 1 looks up an existing atom only, so asking never creates the name.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, uint16_t(name.size()), name.constData()), nullptr);
    if (!atom)
        return false;
    const xcb_atom_t a = atom->atom;
    std::free(atom);
    if (a == XCB_ATOM_NONE)
        return false; // nobody ever claimed it
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, a), nullptr);
    const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return owned;
}
