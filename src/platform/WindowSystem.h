#pragma once

#include <QList>
#include <QRectF>

#include <functional>
#include <optional>

// The windows of other programs, as far as the desktop lets this program see and move them.
// Frames are outer frames (decorations included) in Qt points, y growing downwards; an
// implementation converts to its own units at its boundary. Every failure is silent: a
// window that cannot be read is not listed, a move that fails is dropped.
class WindowSystem {
public:
    using WindowId = quint64;

    struct Window {
        WindowId id = 0;
        // The owning process; 0 when the window does not say.
        qint64 pid = 0;
        QRectF frame;
        bool maximized = false;
    };

    virtual ~WindowSystem() = default;

    // Whether other programs' windows can be moved at all (a window manager answers).
    virtual bool trusted() = 0;
    // Normal top-level windows on the current desktop that are neither minimised nor
    // full-screen, in the window manager's order. Own windows are not filtered out here.
    virtual QList<Window> windows() = 0;
    // The process that owns `window` now: 0 when the window does not say, nothing when the
    // window is gone.
    virtual std::optional<qint64> ownerOf(WindowId window) = 0;
    virtual void setFrame(WindowId window, const QRectF& frame) = 0;
    virtual void setMaximized(WindowId window, bool maximized) = 0;
    // Shows `window` (one of this program's) on every desktop, or on the current one only.
    virtual void setOnAllDesktops(WindowId window, bool all) = 0;
    // Reserves `band`, a strip along the screen's `edge`, for `window` (one of this
    // program's): the window manager places and maximises other windows outside it. The
    // reservation goes with the window, so it ends with the process however that ends.
    virtual void reserveStrip(WindowId window, Qt::Edge edge, const QRectF& band) = 0;
    virtual void releaseStrip(WindowId window) = 0;

    // Called when another window (of any program) becomes the active one.
    std::function<void()> onActivation;
};
