/*
 * Answers the portal's D-Bus calls in the two steps a client expects: an immediate reply that
 * names a request object, then a Response signal from that object with the outcome. One virtual
 * object serves the portal's path and the request and session paths below it, so calls are told
 * apart by interface and member. A test calls start() first, lets the client create a session and
 * bind its shortcuts, then sends presses with activate(). With `hold` on, the Response signals
 * queue up until release(), while the immediate replies still go out.
 */
#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QList>
#include <QVariantMap>

// A shortcut as the portal's calls carry it (sa{sv}).
struct FakeShortcut {
    QString id;
    QVariantMap properties;
};
// Needed to put shortcuts in a QVariant; the D-Bus registration in the constructor builds on it.
Q_DECLARE_METATYPE(FakeShortcut)

inline QDBusArgument& operator<<(QDBusArgument& argument, const FakeShortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

// Must read the fields in the order in which the operator above writes them, since a D-Bus
// structure is identified by position and type alone.
inline const QDBusArgument& operator>>(const QDBusArgument& argument, FakeShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

// The desktop portal's global shortcuts on a test's bus: sessions are created, shortcuts
// bound (or refused) and their activations sent, as a desktop does. Answers can be held back
// until the test releases them.
class FakeGlobalShortcutsPortal : public QDBusVirtualObject {
public:
    static inline const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
    static inline const QString interface =
        QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

    // The user declines every binding.
    bool refuse = false;
    // The preferred keys of every shortcut asked for, by id.
    QVariantMap preferred;
    // Object paths of the sessions created, oldest first. A closed one is added to `closed` but
    // stays here.
    QStringList sessions;
    QStringList closed;
    // Responses not yet sent, while `hold` is on.
    bool hold = false;
    QList<QDBusMessage> held;

    explicit FakeGlobalShortcutsPortal(QDBusConnection bus) : m_bus(std::move(bus)) {
        // QtDBus has to know both types before a list of shortcuts can be sent or read: the
        // element first, then the list.
        qDBusRegisterMetaType<FakeShortcut>();
        qDBusRegisterMetaType<QList<FakeShortcut>>();
    }

    // The object is registered before the name, so a client that calls as soon as the name appears
    // finds it there. SubPath brings in calls to session paths, such as Close.
    bool start() {
        return m_bus.registerVirtualObject(path, this, QDBusConnection::SubPath) &&
               m_bus.registerService(service);
    }

    // Sends in the order of arrival and goes straight to the bus. `hold` is left as it is, so
    // while it stays on, later responses queue up again.
    void release() {
        for (const QDBusMessage& m : std::as_const(held))
            m_bus.send(m);
        held.clear();
    }

    // A press of the shortcut `id` in the last session.
    void activate(const QString& id) {
        // A session must have been created before, because last() on an empty list is not allowed.
        // The signal does not pass through `hold`.
        QDBusMessage signal =
            QDBusMessage::createSignal(path, interface, QStringLiteral("Activated"));
        signal << QVariant::fromValue(QDBusObjectPath(sessions.last())) << id << qulonglong(1)
               << QVariantMap();
        m_bus.send(signal);
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // Object paths cannot contain the caller's unique name as it is, so ":1.42" becomes
        // "1_42".
        QString sender = message.service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QList<QVariant> args = message.arguments();
        // The path is made from the caller's name and its own token, so a client can work it out
        // beforehand and listen for the Response before it calls.
        const auto requestPath = [&](const QVariantMap& options) {
            return path + QStringLiteral("/request/") + sender + QLatin1Char('/') +
                   options.value(QStringLiteral("handle_token")).toString();
        };
        if (message.interface() == QLatin1String("org.freedesktop.portal.Session") &&
            message.member() == QLatin1String("Close")) {
            closed << message.path();
            connection.send(message.createReply());
            return true;
        }
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties") &&
            message.member() == QLatin1String("Get") && args.size() == 2 &&
            args[0].toString() == interface && args[1].toString() == QLatin1String("version")) {
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(uint(1)))));
            return true;
        }
        // Returning false leaves the call unhandled, and QtDBus then answers the caller with an
        // error.
        if (message.interface() != interface)
            return false;
        if (message.member() == QLatin1String("CreateSession") && args.size() == 1) {
            const QVariantMap options = qdbus_cast<QVariantMap>(args[0]);
            const QString request = requestPath(options);
            const QString session =
                path + QStringLiteral("/session/") + sender + QLatin1Char('/') +
                options.value(QStringLiteral("session_handle_token")).toString();
            sessions << session;
            // The reply goes out ahead of the Response, so the caller has the request's path by
            // the time the outcome arrives.
            connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
            respond(request, 0, {{QStringLiteral("session_handle"), session}});
            return true;
        }
        if (message.member() == QLatin1String("BindShortcuts") && args.size() == 4) {
            const QString request = requestPath(qdbus_cast<QVariantMap>(args[3]));
            connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
            QList<FakeShortcut> asked;
            // The list arrives still marshalled inside the variant and is unpacked by the operator
            // defined above.
            args[1].value<QDBusArgument>() >> asked;
            QList<FakeShortcut> bound;
            for (const FakeShortcut& shortcut : std::as_const(asked)) {
                // Recorded even when the binding is refused below, so a test can check what was
                // asked for in both cases.
                preferred.insert(shortcut.id,
                                 shortcut.properties.value(QStringLiteral("preferred_trigger")));
                bound << FakeShortcut{
                    shortcut.id,
                    {{QStringLiteral("description"),
                      shortcut.properties.value(QStringLiteral("description"))},
                     {QStringLiteral("trigger_description"), QStringLiteral("Ctrl+Alt+Super+P")}}};
            }
            // Code 0 means success and 1 that the user cancelled; a refusal carries no results.
            if (refuse)
                respond(request, 1, {});
            else
                respond(request, 0, {{QStringLiteral("shortcuts"), QVariant::fromValue(bound)}});
            return true;
        }
        return false;
    }

private:
    void respond(const QString& request, uint code, const QVariantMap& results) {
        QDBusMessage response = QDBusMessage::createSignal(
            request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        response << code << results;
        send(response);
    }
    // The single place where `hold` takes effect. Method replies and activations are sent on the
    // bus directly.
    void send(const QDBusMessage& m) {
        if (hold)
            held << m;
        else
            m_bus.send(m);
    }
    QDBusConnection m_bus;
};
