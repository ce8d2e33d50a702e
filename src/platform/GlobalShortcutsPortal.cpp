/*
 * Runs one shortcut through the portal as a chain of asynchronous requests: bind() asks for a
 * session, response() takes its handle and calls bindShortcuts(), and the next response() ends in
 * bound or refused. m_state is what callers see, while m_step tells which request's outcome is
 * awaited, one at a time. request() subscribes to the request's path before it calls, and m_portal
 * keeps the sender whose signals are accepted. unbind() closes the session, or leaves that to
 * response() when the handle has not arrived yet.
 */
#include <platform/GlobalShortcutsPortal.h>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QRandomGenerator>

// One shortcut as the portal takes and reports it: its id and its properties.
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};
Q_DECLARE_METATYPE(PortalShortcut)

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
    argument.beginStructure();
    // The order of the members is the wire format (sa{sv}), so the reading operator must keep the
    // same order.
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

namespace {

const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString sessionInterface = QStringLiteral("org.freedesktop.portal.Session");

// The shortcuts a BindShortcuts answer lists (a(sa{sv})); anything else reads as none.
QList<PortalShortcut> shortcutsFrom(const QVariant& value) {
    if (!value.canConvert<QDBusArgument>())
        return {};
    const QDBusArgument argument = value.value<QDBusArgument>();
    // Extraction needs exactly this shape, so the signature is checked before anything is read.
    if (argument.currentSignature() != QStringLiteral("a(sa{sv})"))
        return {};
    QList<PortalShortcut> shortcuts;
    argument >> shortcuts;
    return shortcuts;
}

} // namespace

GlobalShortcutsPortal::GlobalShortcutsPortal(QDBusConnection bus, const QString& id,
                                             const QString& description, const QString& trigger,
                                             QObject* parent)
    : QObject(parent), m_bus(std::move(bus)), m_id(id), m_description(description),
      m_preferredTrigger(trigger) {
    // Both types are needed: the list is what bindShortcuts() puts into a QVariant, and the struct
    // is its element.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
}

// The count keeps this object's tokens distinct: the third one starts with larkspan3_, followed by
// the random number.
QString GlobalShortcutsPortal::nextToken() {
    // Not guessable, so no other program can answer a request in the portal's place.
    return QStringLiteral("larkspan%1_%2")
        .arg(++m_tokens)
        .arg(QRandomGenerator::global()->generate());
}

void GlobalShortcutsPortal::setState(State state) {
    if (state == m_state)
        return;
    // Stored before the signal goes out, so a receiver that calls state() reads the new value.
    m_state = state;
    Q_EMIT stateChanged();
}

void GlobalShortcutsPortal::probe() {
    if (!m_bus.isConnected()) {
        setState(State::missing);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << interface << QStringLiteral("version");
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        // Only an error matters, and only while idle: once bind() has run, its own requests decide
        // the state. A good reply changes nothing, and the version in it is not read.
        if (w->reply().type() != QDBusMessage::ReplyMessage && m_state == State::idle)
            setState(State::missing);
    });
}

void GlobalShortcutsPortal::bind() {
    // From idle, refused or missing a new attempt starts.
    if (m_state == State::bound || m_state == State::asking)
        return;
    if (!m_bus.isConnected()) {
        setState(State::missing);
        return;
    }
    setState(State::asking);
    if (!m_session.isEmpty()) {
        bindShortcuts();
        return;
    }
    // One subscription serves later sessions too, since activated() compares the session handle
    // itself.
    if (!m_listening) {
        m_listening = true;
        m_bus.connect(QString(), path, interface, QStringLiteral("Activated"), this,
                      SLOT(activated(QDBusMessage)));
    }
    // This token names the request object, so the same one must go into the options and to
    // request(). The second token is for the session's handle.
    const QString token = nextToken();
    const QVariantMap options{{QStringLiteral("handle_token"), token},
                              {QStringLiteral("session_handle_token"), nextToken()}};
    request(Step::createSession, QStringLiteral("CreateSession"), {options}, token);
}

void GlobalShortcutsPortal::bindShortcuts() {
    const PortalShortcut shortcut{m_id,
                                  {{QStringLiteral("description"), m_description},
                                   {QStringLiteral("preferred_trigger"), m_preferredTrigger}}};
    const QString token = nextToken();
    request(Step::bindShortcuts, QStringLiteral("BindShortcuts"),
            {QVariant::fromValue(QDBusObjectPath(m_session)),
             QVariant::fromValue(QList<PortalShortcut>{shortcut}), QString(),
             QVariantMap{{QStringLiteral("handle_token"), token}}},
            token);
}

void GlobalShortcutsPortal::request(Step step, const QString& method,
                                    const QList<QVariant>& arguments, const QString& token) {
    // The answer comes as a signal on a request object named after this connection and the
    // token; listening starts before the call, so an early answer is not missed.
    QString sender = m_bus.baseService().mid(1);
    // A connection named :1.42 becomes 1_42, so with the token larkspan1_7 the path ends in
    // /request/1_42/larkspan1_7.
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    if (!m_requestPath.isEmpty())
        m_bus.disconnect(QString(), m_requestPath, requestInterface, QStringLiteral("Response"),
                         this, SLOT(response(QDBusMessage)));
    m_requestPath = path + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
    // Set before the call, so that both the Response and the call's own reply find the step they
    // belong to.
    m_step = step;
    m_bus.connect(QString(), m_requestPath, requestInterface, QStringLiteral("Response"), this,
                  SLOT(response(QDBusMessage)));
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, step](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                // A good reply says only that the call was taken; the outcome comes through
                // response(). That Response may come first and move m_step on, and then this reply
                // has nothing left to decide.
                const QDBusMessage reply = w->reply();
                if (step != m_step)
                    return;
                if (reply.type() != QDBusMessage::ReplyMessage) {
                    // No portal, or one without global shortcuts.
                    m_step = Step::none;
                    setState(State::missing);
                    return;
                }
                if (m_portal.isEmpty())
                    m_portal = reply.service();
            });
}

void GlobalShortcutsPortal::response(const QDBusMessage& message) {
    if (message.path() != m_requestPath || m_step == Step::none)
        return;
    // Only the portal answers; before its reply has named it, the first answer names it.
    if (!m_portal.isEmpty() && message.service() != m_portal)
        return;
    const QList<QVariant> args = message.arguments();
    // The first argument must be exactly an unsigned integer, not merely convertible to one,
    // because it is read as the result code.
    if (args.size() != 2 || args[0].metaType() != QMetaType::fromType<uint>())
        return;
    m_portal = message.service();
    // Cleared before the outcome is handled: a repeated Response is then ignored, and
    // bindShortcuts() below can set its own step without it being overwritten.
    const Step step = std::exchange(m_step, Step::none);
    const uint code = args[0].toUInt();
    const QVariantMap results = qdbus_cast<QVariantMap>(args[1]);
    // Any code other than 0 ends as refused, whichever step it answers.
    if (code != 0) {
        setState(State::refused);
        return;
    }
    if (step == Step::createSession) {
        // The handle is read as an object path when the variant holds one and as text when it is a
        // string. An empty result counts as refused.
        const QVariant handle = results.value(QStringLiteral("session_handle"));
        m_session = handle.canConvert<QDBusObjectPath>() &&
                            handle.metaType() != QMetaType::fromType<QString>()
                        ? handle.value<QDBusObjectPath>().path()
                        : handle.toString();
        if (m_session.isEmpty()) {
            setState(State::refused);
            return;
        }
        // unbind() during creation sets the state to idle but leaves the step running, so the
        // handle still arrives here and the second unbind() can close the session.
        if (m_state != State::asking) {
            // Let go meanwhile: the session is not wanted any more.
            unbind();
            return;
        }
        bindShortcuts();
        return;
    }
    // Success alone is not enough: the answer must list this shortcut's id, and a list without it
    // falls through to refused.
    for (const PortalShortcut& s : shortcutsFrom(results.value(QStringLiteral("shortcuts")))) {
        if (s.id != m_id)
            continue;
        // Stored before the state changes, so a receiver of stateChanged() can already read
        // triggerDescription().
        m_trigger = s.properties.value(QStringLiteral("trigger_description")).toString();
        if (m_state == State::asking)
            setState(State::bound);
        return;
    }
    setState(State::refused);
}

void GlobalShortcutsPortal::activated(const QDBusMessage& message) {
    if (m_state != State::bound || message.service() != m_portal)
        return;
    // The session handle and the shortcut id must both match; further arguments are ignored.
    const QList<QVariant> args = message.arguments();
    if (args.size() < 2 || !args[0].canConvert<QDBusObjectPath>() ||
        args[0].value<QDBusObjectPath>().path() != m_session || args[1].toString() != m_id)
        return;
    if (onActivated)
        onActivated();
}

// Dropping a pending bindShortcuts step keeps a late answer from turning the state back to bound.
// A createSession step stays, because its answer carries the handle needed for closing.
void GlobalShortcutsPortal::unbind() {
    // A session still being created is closed once it is there.
    if (m_step == Step::bindShortcuts)
        m_step = Step::none;
    if (!m_session.isEmpty()) {
        // The reply is not watched: the session is forgotten here whatever the portal answers.
        m_bus.asyncCall(QDBusMessage::createMethodCall(m_portal.isEmpty() ? service : m_portal,
                                                       m_session, sessionInterface,
                                                       QStringLiteral("Close")));
        m_session.clear();
    }
    // Missing is kept, since it describes the desktop and not this shortcut; bind() may still try
    // again.
    if (m_state != State::missing)
        setState(State::idle);
}
