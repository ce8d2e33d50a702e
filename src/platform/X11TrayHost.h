#pragma once

#include <platform/TrayHost.h>

#include <cstdint>

class QSocketNotifier;
struct xcb_connection_t;

// The tray host of an X11 desktop: the owner of the "_NET_SYSTEM_TRAY_S0" selection, watched
// through the MANAGER notice a new host sends and the destruction of the old one, with the
// colours it announces in "_NET_SYSTEM_TRAY_COLORS". It watches over a connection of its own:
// the windows it listens to are the tray icon's too, and on a shared connection Qt's own
// listening there would replace this one's.
class X11TrayHost : public TrayHost {
    Q_OBJECT
public:
    // Watches the display of `application` (the program's own connection); without one (no
    // X11) nothing is watched and no colour is known.
    explicit X11TrayHost(xcb_connection_t* application, QObject* parent = nullptr);
    ~X11TrayHost() override;

    std::optional<QColor> foreground() const override { return m_foreground; }

private:
    void readEvents();
    // Reads the owner and its colours again; announces a change.
    void refresh(bool hostChanged);
    void listen(uint32_t window, uint32_t mask);

    xcb_connection_t* m_connection = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    uint32_t m_root = 0;
    uint32_t m_selection = 0;
    uint32_t m_manager = 0;
    uint32_t m_colors = 0;
    uint32_t m_owner = 0;
    std::optional<QColor> m_foreground;
};
