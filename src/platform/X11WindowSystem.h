#pragma once

#include <platform/WindowSystem.h>

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QSet>

#include <memory>

struct xcb_connection_t;

// Other programs' windows through the window manager's EWMH interface: the client list,
// window types, states, desktops and frame extents are read from their properties, and moves
// are asked of the window manager with _NET_MOVERESIZE_WINDOW. Without a connection (no
// X11, Wayland) nothing is listed and nothing moves.
class X11WindowSystem : public WindowSystem, public QAbstractNativeEventFilter {
public:
    struct Timing {
        // How long a released strip's struts stay, set to nothing, before they are deleted.
        int stripDeleteDelayMs = 1000;
    };

    // The application's own X connection, or null off X11.
    static xcb_connection_t* applicationConnection();

    // `connection` may be null; it must outlive this object. `pixelsPerPoint` converts the
    // points of the interface into X pixels.
    explicit X11WindowSystem(xcb_connection_t* connection, double pixelsPerPoint = 0);
    X11WindowSystem(xcb_connection_t* connection, double pixelsPerPoint, const Timing& timing);
    ~X11WindowSystem() override;

    // Takes effect from the next strip released.
    void setTiming(const Timing& timing) { m_timing = timing; }
    const Timing& timing() const { return m_timing; }

    bool trusted() override;
    QList<Window> windows() override;
    std::optional<qint64> ownerOf(WindowId window) override;
    void setFrame(WindowId window, const QRectF& frame) override;
    void setMaximized(WindowId window, bool maximized) override;
    void setOnAllDesktops(WindowId window, bool all) override;
    void reserveStrip(WindowId window, Qt::Edge edge, const QRectF& band) override;
    void releaseStrip(WindowId window) override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Atoms;
    double scale() const;
    std::optional<QRectF> frameOf(WindowId window);
    bool isMaximized(WindowId window);
    // The process of the client that created `window`, from the X server itself.
    std::optional<qint64> clientPid(WindowId window);

    xcb_connection_t* m_connection = nullptr;
    std::unique_ptr<Atoms> m_atoms;
    double m_pixelsPerPoint = 0;
    Timing m_timing;
    bool m_filterInstalled = false;
    // Windows whose released struts are still to be deleted.
    QSet<WindowId> m_pendingStripDeletes;
    // Ends the delayed deletions with this object.
    std::unique_ptr<QObject> m_context;
};
