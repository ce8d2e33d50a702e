#pragma once

#include <platform/ScreenReaderStatus.h>

#include <QDBusConnection>
#include <QObject>

#include <optional>

class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

// The status the accessibility bus launcher keeps on the session bus: org.a11y.Bus at
// /org/a11y/bus, interface org.a11y.Status, on when IsEnabled or ScreenReaderEnabled is. Read
// whole when the launcher is there or appears, then followed through the changes it announces
// (Orca sets IsEnabled as it starts). A change is taken from the announcement itself: read
// back later, a value the launcher could not store may already have fallen back.
class A11yBusStatus : public QObject, public ScreenReaderStatus {
    Q_OBJECT
public:
    explicit A11yBusStatus(QDBusConnection bus, QObject* parent = nullptr);

    void setOnChange(std::function<void(bool on)> onChange) override;
    // The status as last read; nothing before the first reading.
    std::optional<bool> on() const { return m_on; }

private Q_SLOTS:
    void propertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList& invalidated);

private:
    void read();
    // Takes the values among `properties`; the others keep what they were.
    void take(const QVariantMap& properties);

    QDBusConnection m_bus;
    QDBusServiceWatcher* m_watcher = nullptr;
    std::function<void(bool)> m_onChange;
    bool m_enabled = false;
    bool m_screenReader = false;
    std::optional<bool> m_on;
};
