/*
 * Exercises DockStateChannel over a real session bus, with several named connections of this one
 * process playing the program, its sibling and a stranger. States are sent to the channel and seen
 * through its callbacks, the bus daemon is stopped to see that the sibling's pid is still told,
 * and what post() sends is caught by a separate listener. Arrivals are handled by the event loop,
 * so after each step the tests spin it until the expected effect shows. A sibling has to own the
 * service name, and the channel has to have noticed, before its states can be expected to count.
 */
#include <platform/DockStateChannel.h>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QScopeGuard>
#include <QTest>

#include <csignal>

namespace {

using Info = DockStateChannel::Info;

// Each new name opens a connection with its own unique bus name, so the bus sees separate clients.
// A name that is still open gives back the same connection, so the tests use distinct names or
// disconnect them when done.
QDBusConnection connectionNamed(const QString& name) {
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
}

void emitState(QDBusConnection& bus, const QVariant& argument) {
    QDBusMessage signal = QDBusMessage::createSignal(
        DockStateChannel::path, DockStateChannel::interface, DockStateChannel::member);
    // The variant's content becomes the argument, not a variant around it: an Info goes out as
    // a{ss}, a QString as s. That lets one helper send both the right type and a wrong one.
    signal << argument;
    bus.send(signal);
}

} // namespace

// The docking state on a private session bus: what is posted, from whom it is taken.
class DockStateChannelTest : public QObject {
    Q_OBJECT
    QList<Info> received;
    // Counts onPeerGone calls. Neither this nor the list above is reset between tests; another
    // test that used them would have to clear them first.
    int gone = 0;

private Q_SLOTS:
    // QtDBus can write a custom type into a message only after it is registered, and emitState()
    // sends an Info.
    void initTestCase() { qDBusRegisterMetaType<Info>(); }

    void takesOnlyTheSiblingsState() {
        DockStateChannel channel(connectionNamed(QStringLiteral("app")));
        channel.onPeerState = [this](const Info& info) { received.append(info); };
        channel.onPeerGone = [this] { ++gone; };

        QDBusConnection sibling = connectionNamed(QStringLiteral("sibling"));
        QDBusConnection stranger = connectionNamed(QStringLiteral("stranger"));
        QVERIFY(sibling.registerService(DockStateChannel::siblingService));
        // The owner's process is learnt asynchronously, so this waits. It also makes sure the
        // channel knows the sibling before any state is sent. All connections belong to this
        // process, hence its own pid is expected.
        QTRY_COMPARE(channel.siblingPid(),
                     std::optional<qint64>(QCoreApplication::applicationPid()));

        const Info state{{QStringLiteral("app"), QStringLiteral("tacklet")},
                         {QStringLiteral("edge"), QStringLiteral("top")},
                         {QStringLiteral("thickness"), QStringLiteral("30")}};
        // Anyone can claim to be the sibling in the text; only the name's owner counts.
        Info forged = state;
        // A thickness of 400 instead of 30 makes the stranger's state differ from the genuine one,
        // so the final comparison would show which was taken.
        forged[QStringLiteral("thickness")] = QStringLiteral("400");
        emitState(stranger, QVariant::fromValue(forged));
        // The wrong type of argument is dropped.
        emitState(sibling, QVariant::fromValue(QStringLiteral("top")));
        // Sent after the wrongly typed one on the same connection, and D-Bus keeps that order:
        // once this state has arrived, the text before it has been dealt with.
        emitState(sibling, QVariant::fromValue(state));
        QTRY_COMPARE(received.size(), 1);
        // The stranger's signal comes over another connection and might be later, so a little more
        // time is given before checking that exactly one state came.
        QTest::qWait(100);
        QCOMPARE(received, QList<Info>{state});

        QVERIFY(sibling.unregisterService(DockStateChannel::siblingService));
        QTRY_COMPARE(gone, 1);
        QVERIFY(!channel.siblingPid());
        QDBusConnection::disconnectFromBus(QStringLiteral("sibling"));
        QDBusConnection::disconnectFromBus(QStringLiteral("stranger"));
    }

    // The bus stops answering (a congested bus): the sibling's process is still told at
    // once, from what the bus said before; asking it then would hold up the window until
    // the call timed out.
    void siblingPidNeverWaitsForTheBus() {
        // Here the name is owned before the channel exists, the reverse of the test above, so the
        // channel has to find an owner that is already there.
        QDBusConnection sibling = connectionNamed(QStringLiteral("early"));
        QVERIFY(sibling.registerService(DockStateChannel::siblingService));
        DockStateChannel channel(connectionNamed(QStringLiteral("docking")));
        const std::optional<qint64> self(QCoreApplication::applicationPid());
        QTRY_COMPARE(channel.siblingPid(), self);

        // The bus's own name belongs to the daemon, so this yields the daemon's pid. It has to be
        // asked before the daemon is stopped.
        const QDBusReply<uint> daemon = QDBusConnection::sessionBus().interface()->servicePid(
            QStringLiteral("org.freedesktop.DBus"));
        QVERIFY(daemon.isValid());
        const auto pid = pid_t(daemon.value());
        {
            QCOMPARE(::kill(pid, SIGSTOP), 0);
            // Resumes the daemon at the end of the block, also when the comparison below fails and
            // returns early. Left stopped, it would answer no later call.
            const auto resume = qScopeGuard([pid] { ::kill(pid, SIGCONT); });
            QCOMPARE(channel.siblingPid(), self);
        }

        // A new owner's process is learnt as soon as the bus tells it; none is known between.
        QVERIFY(sibling.unregisterService(DockStateChannel::siblingService));
        // Both owners live in this process and have equal pids. Only seeing the value empty in
        // between proves that the second owner was learnt anew and the old pid not simply kept.
        QTRY_VERIFY(!channel.siblingPid());
        QDBusConnection::disconnectFromBus(QStringLiteral("early"));
        QDBusConnection other = connectionNamed(QStringLiteral("late"));
        QVERIFY(other.registerService(DockStateChannel::siblingService));
        QTRY_COMPARE(channel.siblingPid(), self);
        QDBusConnection::disconnectFromBus(QStringLiteral("late"));
    }

    void postsTheStateAsABroadcast() {
        QDBusConnection listener = connectionNamed(QStringLiteral("listener"));
        // An empty service name matches any sender, which is needed because the poster owns no
        // well-known name.
        QVERIFY(listener.connect(QString(), DockStateChannel::path, DockStateChannel::interface,
                                 DockStateChannel::member, this, SLOT(heardSignal(QDBusMessage))));
        DockStateChannel channel(connectionNamed(QStringLiteral("poster")));
        const Info state{{QStringLiteral("app"), QStringLiteral("larkspan")},
                         {QStringLiteral("edge"), QStringLiteral("right")},
                         {QStringLiteral("thickness"), QStringLiteral("0.0")},
                         {QStringLiteral("fixedWidth"), QStringLiteral("220.0")}};
        channel.post(state);
        QTRY_COMPARE(m_heard.size(), 1);
        QCOMPARE(m_heard[0].signature(), QStringLiteral("a{ss}"));
        // A map arrives still marshalled as a QDBusArgument, so it is cast back to Info before
        // comparing.
        QCOMPARE(qdbus_cast<Info>(m_heard[0].arguments().at(0)), state);
    }

public Q_SLOTS:
    void heardSignal(const QDBusMessage& message) { m_heard.append(message); }

private:
    QList<QDBusMessage> m_heard;
};

QTEST_GUILESS_MAIN(DockStateChannelTest)
#include "tst_dockstatechannel.moc"
