#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

class QDBusMessage;

// One global shortcut through the desktop portal's GlobalShortcuts interface, where a Wayland
// desktop offers it: a session is created, the shortcut bound with the keys it prefers, and
// each activation reported. The desktop may ask its user first, choose other keys or refuse.
// Nothing here waits for the bus, and answers are taken only from the portal that gave the
// session.
class GlobalShortcutsPortal : public QObject {
    Q_OBJECT
public:
    enum class State {
        // Not asked for.
        idle,
        // Asked; the desktop has not answered yet.
        asking,
        // The shortcut is bound: its keys reach the program.
        bound,
        // The desktop (or its user) declined.
        refused,
        // No portal here offers global shortcuts.
        missing,
    };
    Q_ENUM(State)

    static inline const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
    static inline const QString interface =
        QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

    // `trigger` in the shortcuts notation, e.g. "CTRL+ALT+LOGO+p".
    GlobalShortcutsPortal(QDBusConnection bus, const QString& id, const QString& description,
                          const QString& trigger, QObject* parent = nullptr);

    // Asks, without waiting, whether a portal offers global shortcuts at all: without one the
    // state becomes missing before anything is bound.
    void probe();
    // Binds the shortcut, creating the session first when there is none.
    void bind();
    // Ends the session, which lets the shortcut go.
    void unbind();
    State state() const { return m_state; }
    // How the desktop describes the keys it bound; empty when it said nothing.
    QString triggerDescription() const { return m_trigger; }

    // The shortcut was pressed.
    std::function<void()> onActivated;

Q_SIGNALS:
    void stateChanged();

private Q_SLOTS:
    void response(const QDBusMessage& message);
    void activated(const QDBusMessage& message);

private:
    enum class Step { none, createSession, bindShortcuts };
    // Sends `call` as a portal request whose answer comes as a Response signal.
    void request(Step step, const QString& method, const QList<QVariant>& arguments,
                 const QString& token);
    void bindShortcuts();
    void setState(State state);
    QString nextToken();

    QDBusConnection m_bus;
    QString m_id;
    QString m_description;
    QString m_preferredTrigger;
    State m_state = State::idle;
    Step m_step = Step::none;
    // The request whose Response is awaited, and the portal's unique name.
    QString m_requestPath;
    QString m_portal;
    QString m_session;
    QString m_trigger;
    int m_tokens = 0;
    bool m_listening = false;
};
