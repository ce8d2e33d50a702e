/*
 * Follows the reduced-motion preference through the portal's Settings interface and hands it to
 * one receiver. The first reads and later change signals both end in take(), which checks the
 * type, stores each key in its own optional and calls report(). The appearance key wins over the
 * GNOME one whenever it has a value. A receiver installed after the first value is told at once
 * from what is stored.
 */
#include <platform/PortalMotionSetting.h>

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString interface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString reducedMotion = QStringLiteral("reduced-motion");
const QString gnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString enableAnimations = QStringLiteral("enable-animations");

// The old Read method wraps the value in one more variant than ReadOne does.
QVariant unwrap(QVariant value) {
    // ReadOne's answer takes one pass and Read's two. The limit of four ends the loop on deeper
    // nesting, and what is still wrapped then fails the type checks in take().
    for (int depth = 0; depth < 4 && value.metaType() == QMetaType::fromType<QDBusVariant>();
         ++depth)
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

PortalMotionSetting::PortalMotionSetting(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(bus) {
    if (!m_bus.isConnected())
        return;
    // Subscribed before the first reads, so a change made while they are under way is not missed.
    m_bus.connect(service, path, interface, QStringLiteral("SettingChanged"), this,
                  SLOT(settingChanged(QString, QString, QDBusVariant)));
    read(appearance, reducedMotion, false);
    read(gnomeInterface, enableAnimations, false);
}

void PortalMotionSetting::setOnChange(std::function<void(bool reduced)> onChange) {
    m_onChange = std::move(onChange);
    // Before any value has been accepted the receiver hears nothing, not even the default of
    // false.
    if (m_reported && m_onChange)
        m_onChange(m_appearance.value_or(m_gnome.value_or(false)));
}

void PortalMotionSetting::read(const QString& group, const QString& key, bool oldMethod) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        service, path, interface, oldMethod ? QStringLiteral("Read") : QStringLiteral("ReadOne"));
    call << group << key;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, group, key, oldMethod](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                // Only an unknown ReadOne leads to a second try, and oldMethod being true then
                // keeps it from repeating. Other errors leave the key without a value.
                const QDBusMessage reply = w->reply();
                if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                    take(group, key, reply.arguments().constFirst());
                } else if (!oldMethod &&
                           reply.errorName() ==
                               QLatin1String("org.freedesktop.DBus.Error.UnknownMethod")) {
                    read(group, key, true); // a portal older than ReadOne
                }
            });
}

void PortalMotionSetting::settingChanged(const QString& group, const QString& key,
                                         const QDBusVariant& value) {
    take(group, key, value.variant());
}

void PortalMotionSetting::take(const QString& group, const QString& key, const QVariant& raw) {
    const QVariant value = unwrap(raw);
    // Values come from another process: take only the types the keys are documented with.
    if (group == appearance && key == reducedMotion) {
        // Both integer types are accepted, and any number but 1 stores false. Another type keeps
        // the earlier value and reports nothing.
        if (value.metaType() == QMetaType::fromType<uint>())
            m_appearance = value.toUInt() == 1; // 0 no preference, 1 reduce
        else if (value.metaType() == QMetaType::fromType<int>())
            m_appearance = value.toInt() == 1;
        else
            return;
    } else if (group == gnomeInterface && key == enableAnimations) {
        if (value.metaType() != QMetaType::fromType<bool>())
            return;
        // This key has the opposite sense: animations disabled (false) is stored as reduced
        // (true).
        m_gnome = !value.toBool();
    } else {
        return;
    }
    report();
}

// Runs for each accepted value, even an unchanged one. With m_appearance false and m_gnome true
// the receiver gets false, because a stored false still counts as a value.
void PortalMotionSetting::report() {
    m_reported = true;
    if (m_onChange)
        m_onChange(m_appearance.value_or(m_gnome.value_or(false)));
}
