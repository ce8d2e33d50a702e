/*
 * Reduces the two flags the accessibility launcher publishes to one on-or-off value and reports it
 * when it flips. Full readings and announced changes both end in take(), where the flags and m_on
 * are updated together. Replies come through the event loop, so m_on is still empty when the
 * constructor returns, and a failed reading leaves everything as it was.
 */
#include <platform/A11yBusStatus.h>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace {

const QString service = QStringLiteral("org.a11y.Bus");
const QString path = QStringLiteral("/org/a11y/bus");
const QString statusInterface = QStringLiteral("org.a11y.Status");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

const QString isEnabled = QStringLiteral("IsEnabled");
const QString screenReaderEnabled = QStringLiteral("ScreenReaderEnabled");

// Values come from another process: only a boolean is taken.
std::optional<bool> boolean(const QVariantMap& properties, const QString& name) {
    QVariant value = properties.value(name);
    // A value may still be wrapped in its D-Bus variant; without unwrapping, a boolean inside
    // would fail the type test below.
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    if (value.metaType() != QMetaType::fromType<bool>())
        return std::nullopt;
    return value.toBool();
}

} // namespace

A11yBusStatus::A11yBusStatus(QDBusConnection bus, QObject* parent) : QObject(parent), m_bus(bus) {
    if (!m_bus.isConnected())
        return;
    // Only the launcher that owns the name is heard: the bus matches the sender to it.
    m_bus.connect(service, path, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                  SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    m_watcher =
        new QDBusServiceWatcher(service, m_bus, QDBusServiceWatcher::WatchForRegistration, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceRegistered, this, &A11yBusStatus::read);
    // A launcher already running sends no new registration, so it has to be asked now; one that
    // comes later is caught by the watcher made above.
    if (m_bus.interface() && m_bus.interface()->isServiceRegistered(service).value())
        read();
}

void A11yBusStatus::setOnChange(std::function<void(bool on)> onChange) {
    m_onChange = std::move(onChange);
    // A listener set after the first reading hears the known status at once; one set earlier is
    // called from take().
    if (m_on && m_onChange)
        m_onChange(*m_on);
}

void A11yBusStatus::read() {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, propertiesInterface,
                                                       QStringLiteral("GetAll"));
    call << statusInterface;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QVariantMap> reply = *w;
        if (!reply.isError())
            take(reply.value());
    });
}

void A11yBusStatus::take(const QVariantMap& properties) {
    m_enabled = boolean(properties, isEnabled).value_or(m_enabled);
    m_screenReader = boolean(properties, screenReaderEnabled).value_or(m_screenReader);
    const bool on = m_enabled || m_screenReader;
    // m_on starts empty and so differs from both true and false: the first reading is reported
    // even when it is off. Later, if IsEnabled goes false while ScreenReaderEnabled stays true,
    // the result is still on and nobody is called.
    if (m_on == on)
        return;
    m_on = on;
    if (m_onChange)
        m_onChange(on);
}

void A11yBusStatus::propertiesChanged(const QString& interface, const QVariantMap& changed,
                                      const QStringList& invalidated) {
    if (interface != statusInterface)
        return;
    take(changed);
    // A property announced without its value is read again.
    if (invalidated.contains(isEnabled) || invalidated.contains(screenReaderEnabled))
        read();
}
