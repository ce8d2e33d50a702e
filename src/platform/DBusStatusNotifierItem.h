#pragma once

#include <platform/StatusNotifierItem.h>

#include <QDBusConnection>
#include <QIcon>

class StatusNotifierItemAdaptor;

// The tray item over D-Bus: while it is shown and an org.kde.StatusNotifierWatcher is on the
// bus, it owns the name org.kde.StatusNotifierItem-<pid>-<n>, serves /StatusNotifierItem and
// is registered with the watcher; a watcher that starts or restarts later is told again. When
// the watcher goes, or the item is hidden, the name is released so hosts drop the item.
// Nothing here waits on the watcher: it is asked without waiting for its answer. A watcher
// that refuses (one that took its name before it serves) is asked a few times more, waiting
// longer each time; one that keeps refusing counts as none, until it is replaced, and so does
// one while the item cannot be offered on the bus at all.
class DBusStatusNotifierItem : public StatusNotifierItem {
    Q_OBJECT
public:
    // How many times the watcher is asked in all, and how long before the second time.
    struct Timing {
        int registerAttempts = 5;
        int retryDelayMs = 250;
    };

    explicit DBusStatusNotifierItem(const QDBusConnection& bus = QDBusConnection::sessionBus(),
                                    QObject* parent = nullptr);
    DBusStatusNotifierItem(const QDBusConnection& bus, const Timing& timing,
                           QObject* parent = nullptr);
    ~DBusStatusNotifierItem() override;

    bool available() const override { return m_available; }
    void setShown(bool shown) override;
    void setIcon(const QIcon& icon) override;
    void setToolTip(const QString& text) override;
    void setLabel(const QString& text, const QString& guide) override;

    // The bus name the item takes while it is registered.
    QString serviceName() const { return m_service; }
    bool registered() const { return m_registered; }

private:
    void watcherChanged(const QString& newOwner);
    // Registers or unregisters to match what is asked and what runs.
    void update();
    void tellWatcher(int attempt = 0);

    QDBusConnection m_bus;
    Timing m_timing;
    QString m_service;
    StatusNotifierItemAdaptor* m_adaptor;
    QIcon m_icon;
    bool m_available = false;
    bool m_shown = false;
    bool m_registered = false;
    // Counts the watchers seen, so that an answer or a retry meant for an earlier one is
    // dropped.
    int m_watcherGeneration = 0;
};
