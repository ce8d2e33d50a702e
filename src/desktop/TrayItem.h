#pragma once

#include <platform/StatusNotifierItem.h>

#include <QColor>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class LocalPrefs;
class TrayContent;
class TrayLabel;
class PomodoroStore;
class QSystemTrayIcon;
class SessionAlert;
class TrayHost;

// The tray item: the label drawn into its icon and tooltip, the menu behind it. It is shown
// while the menu-bar preference is on and appears in whichever tray host runs, also one that
// starts later; with no tray host nothing shows and the preference stays as it is. While a
// StatusNotifierItem host runs, `statusItem` shows it there; otherwise an XEmbed tray icon
// does. Never both.
class TrayItem : public QObject {
    Q_OBJECT
public:
    TrayItem(PomodoroStore& store, LocalPrefs& prefs, SessionAlert& alert,
             std::function<void()> openWindow, QObject* parent = nullptr,
             std::unique_ptr<StatusNotifierItem> statusItem = {});
    ~TrayItem() override;

    // The XEmbed tray icon; null until it is first needed.
    QSystemTrayIcon* trayIcon() const { return m_tray; }
    StatusNotifierItem* statusItem() const { return m_statusItem; }

    // Draws in the foreground colour `host` announces; in a tray that names none, light or
    // dark by the tray's own background once the icon sits there; else in `fallback` (the
    // desktop's own text colour). The host must outlive the item.
    void followHost(TrayHost& host, const QColor& fallback);
    // The background read behind the XEmbed icon since the host last changed.
    std::optional<QColor> trayBackground() const { return m_trayBackground; }
    TrayLabel* label() const { return m_label; }
    TrayContent* menu() const { return m_menu; }

private:
    void updateVisible();
    void showLabel();
    void followInk();
    // Watches for the icon to sit in a tray that names no colour, to read its background.
    void lookForBackground();
    // Reads the tray's background behind the icon once the tray has taken it in; false while
    // it has not yet.
    bool readTrayBackground();

    LocalPrefs& m_prefs;
    TrayLabel* m_label;
    TrayContent* m_menu;
    QSystemTrayIcon* m_tray = nullptr;
    StatusNotifierItem* m_statusItem = nullptr;
    TrayHost* m_host = nullptr;
    QColor m_fallback;
    std::optional<QColor> m_trayBackground;
    // A new host takes the icon in on a later turn: until then the background is looked for
    // now and then, for a few seconds.
    QTimer m_backgroundProbe;
    int m_probesLeft = 0;
    // The picture last handed to the trays.
    qint64 m_shownIcon = 0;
};
