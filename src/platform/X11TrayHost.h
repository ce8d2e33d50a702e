#pragma once

#include "TrayHost.h"

#include <QAbstractNativeEventFilter>

#include <cstdint>

class QDBusServiceWatcher;
struct xcb_connection_t;

// The tray host of an X11 desktop: the owner of the "_NET_SYSTEM_TRAY_S0" selection, watched
// through the MANAGER notice a new host sends and the destruction of the old one, with the
// colours it announces in "_NET_SYSTEM_TRAY_COLORS". A StatusNotifierWatcher appearing on the
// session bus counts as a new host too. Without a connection it only watches the bus.
class X11TrayHost : public TrayHost, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // `connection` may be null; it must outlive this object.
    explicit X11TrayHost(xcb_connection_t* connection, QObject* parent = nullptr);
    ~X11TrayHost() override;

    std::optional<QColor> foreground() const override { return m_foreground; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    // Reads the owner and its colours again; announces a change.
    void refresh(bool hostChanged);
    void watch(uint32_t window, uint32_t mask);

    xcb_connection_t* m_connection = nullptr;
    uint32_t m_root = 0;
    uint32_t m_selection = 0;
    uint32_t m_manager = 0;
    uint32_t m_colors = 0;
    uint32_t m_owner = 0;
    std::optional<QColor> m_foreground;
    bool m_filterInstalled = false;
    QDBusServiceWatcher* m_watcher;
};
