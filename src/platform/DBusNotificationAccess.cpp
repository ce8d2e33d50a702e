/*
 * Finds out whether a notification can be shown by putting up to two questions to the bus daemon,
 * the second only when the first finds no owner. The answer arrives through the callback after
 * check() has returned, or not at all if the context is destroyed first.
 */
#include <platform/DBusNotificationAccess.h>

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QTimer>

namespace {

const QString serverName = QStringLiteral("org.freedesktop.Notifications");

// Asks the bus daemon `method` and hands the reply to `then`; the watcher belongs to
// `context`, so a context destroyed meanwhile hears nothing.
template <typename Reply>
void askBus(const QDBusConnection& bus, const QString& method, const QVariantList& args,
            QObject* context, std::function<void(const QDBusPendingReply<Reply>&)> then) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), method);
    call.setArguments(args);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [watcher, then = std::move(then)] {
                         // Deferred because the watcher is still emitting the signal that runs
                         // this lambda, and its reply is read on the next line.
                         watcher->deleteLater();
                         then(QDBusPendingReply<Reply>(*watcher));
                     });
}

} // namespace

DBusNotificationAccess::DBusNotificationAccess(const QDBusConnection& connection)
    : m_connection(connection) {}

void DBusNotificationAccess::check(QObject* context, std::function<void(bool)> answer) {
    if (!m_connection.isConnected()) {
        // Still later, as every answer is.
        QTimer::singleShot(0, context, [answer = std::move(answer)] { answer(false); });
        return;
    }
    // The lambdas carry their own copy of the connection and do not capture this, so a reply may
    // arrive after this object has gone.
    const QDBusConnection bus = m_connection;
    askBus<bool>(bus, QStringLiteral("NameHasOwner"), {serverName}, context,
                 [bus, context, answer = std::move(answer)](const QDBusPendingReply<bool>& owned) {
                     // An error here counts as no owner and moves on to the second question; an
                     // error there answers false.
                     if (owned.isValid() && owned.value()) {
                         answer(true);
                         return;
                     }
                     askBus<QStringList>(bus, QStringLiteral("ListActivatableNames"), {}, context,
                                         [answer](const QDBusPendingReply<QStringList>& names) {
                                             answer(names.isValid() &&
                                                    names.value().contains(serverName));
                                         });
                 });
}
