#include <support/XServer.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>

// The real program heard through Debian's Orca itself, on an X server, session bus and
// accessibility bus of the test's own: what Orca speaks as a blind user starts the timer
// with Ctrl+Return, as the focus session ends and the break's alert appears, as the focus
// comes back to a field that holds text, and as a password is typed. Larkspan starts before Orca,
// as it does when it starts with the session: it must join the accessibility bus once the screen
// reader comes.
class OrcaTest : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    QString log;
    qint64 logRead = 0;
    QStringList utterances;
    qsizetype heardUpTo = 0;

    static bool waitForName(const QString& name) {
        QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
        return QTest::qWaitFor([&] { return bus->isServiceRegistered(name).value(); }, 60'000);
    }

    static void stop(QProcess& p) {
        if (p.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(p.processId()), SIGTERM);
        if (!p.waitForFinished(20'000)) {
            p.kill();
            p.waitForFinished(5000);
        }
    }

    // Everything Orca has said, one utterance an entry, oldest first. The log is read on from
    // where the last call stopped: it grows to megabytes, read whole at every poll it would
    // load a busy machine further.
    const QStringList& spoken() {
        QFile f(log);
        if (!f.open(QIODevice::ReadOnly) || !f.seek(logRead))
            return utterances;
        const QByteArray fresh = f.readAll();
        // A line still being written is left for the next call.
        const qsizetype end = fresh.lastIndexOf('\n');
        if (end < 0)
            return utterances;
        logRead += end + 1;
        static const QRegularExpression line(QStringLiteral("SPEECH OUTPUT: '(.*)'"));
        static const QRegularExpression voice(QStringLiteral("' ?\\{[^}]*\\}$"));
        for (const QByteArray& raw : fresh.first(end).split('\n')) {
            if (!raw.contains("SPEECH OUTPUT"))
                continue;
            QString text = QString::fromUtf8(raw);
            text.remove(voice);
            const QRegularExpressionMatch m = line.match(text + QLatin1Char('\''));
            if (m.hasMatch())
                utterances << m.captured(1).trimmed();
        }
        return utterances;
    }
    // Waits until Orca has said each of `phrases` (each inside one utterance, in any order);
    // what it said since the last call up to the last of them. What it said after is left for
    // the next call: Orca may say the next awaited thing right after, before this one looks.
    QStringList hear(const QStringList& phrases, int timeoutMs = 60'000) {
        QStringList said;
        const bool heard = QTest::qWaitFor(
            [&] {
                const QStringList& all = spoken();
                said = all.mid(heardUpTo);
                qsizetype last = -1;
                for (const QString& phrase : phrases) {
                    const auto at = std::find_if(said.cbegin(), said.cend(), [&](const QString& s) {
                        return s.contains(phrase);
                    });
                    if (at == said.cend())
                        return false;
                    last = std::max(last, qsizetype(at - said.cbegin()));
                }
                said = said.first(last + 1);
                heardUpTo += last + 1;
                return true;
            },
            timeoutMs);
        if (!heard)
            qWarning("did not hear \"%s\"; heard: %s",
                     qPrintable(phrases.join(QStringLiteral("\", \""))),
                     qPrintable(said.join(QStringLiteral(" | "))));
        return heard ? said : QStringList();
    }
    QStringList hear(const QString& words, int timeoutMs = 60'000) {
        return hear(QStringList{words}, timeoutMs);
    }
    static void key(const QString& keys) {
        XServer::run(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
    }

    void seedState(const QString& dataHome) {
        // A focus phase six seconds long, so the session ends while the test listens.
        QDir().mkpath(dataHome + QStringLiteral("/Larkspan"));
        QFile f(dataHome + QStringLiteral("/Larkspan/state.json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"({"settings":{},"timer":{"phase":"focus","status":"idle","remainingMs":6000,)"
                R"("durationMs":6000,"completedInCycle":0},"notes":[],"tasks":[],"log":[]})");
    }

private Q_SLOTS:
    void blindUserJourney() {
        const QString missing = XServer::missing(
            {QStringLiteral("Xvfb"), QStringLiteral("openbox"), QStringLiteral("xlogo"),
             QStringLiteral("xprop"), QStringLiteral("xdotool"), QStringLiteral("/usr/bin/python3"),
             QStringLiteral("/usr/bin/orca"), QStringLiteral("/usr/libexec/at-spi-bus-launcher")});
        if (!missing.isEmpty())
            QSKIP(qPrintable(QStringLiteral("needs ") + missing));
        XServer x(QSize(1280, 800), true);
        QVERIFY(x.ok());

        QProcess bus;
        bus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The launcher keeps the status in the desktop's settings; here, in memory.
        QProcessEnvironment busEnv = QProcessEnvironment::systemEnvironment();
        busEnv.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
        bus.setProcessEnvironment(busEnv);
        bus.start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"),
                  {QStringLiteral("--launch-immediately")});
        QVERIFY(bus.waitForStarted());
        QVERIFY(waitForName(QStringLiteral("org.a11y.Bus")));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("DISPLAY"), x.display());
        env.remove(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
        env.remove(QStringLiteral("SESSION_MANAGER"));
        seedState(home.path() + QStringLiteral("/data"));

        QProcessEnvironment appEnv = env;
        appEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        QProcess app;
        app.setProcessEnvironment(appEnv);
        app.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        app.setStandardErrorFile(QProcess::nullDevice());
        QProcess orca;
        const auto stopAll = qScopeGuard([&] {
            stop(orca);
            stop(app);
            stop(bus);
        });
        app.start(QStringLiteral(LARKSPAN_BINARY), {});
        QVERIFY(app.waitForStarted());
        QVERIFY(waitForName(QStringLiteral("co.ruvek.larkspan")));
        QVERIFY(QTest::qWaitFor(
            [] { return !XServer::visibleWindows(QStringLiteral("Larkspan")).isEmpty(); }, 60'000));

        log = home.path() + QStringLiteral("/orca.log");
        orca.setProcessEnvironment(env);
        orca.setProcessChannelMode(QProcess::MergedChannels);
        orca.setStandardOutputFile(QProcess::nullDevice());
        orca.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(ORCA_RUNNER), QStringLiteral("--debug-file=") + log});
        QVERIFY(orca.waitForStarted());
        QVERIFY(!hear(QStringLiteral("Screen reader on")).isEmpty());

        // Started before Orca, the program joins the bus as Orca switches accessibility on:
        // asked where it is, Orca reads the main view, which holds the keyboard, and the timer.
        QVERIFY(QTest::qWaitFor(
            [&] {
                key(QStringLiteral("KP_Enter"));
                return !hear(QStringLiteral("Ready to focus, 6 seconds"), 3000).isEmpty();
            },
            90'000));

        key(QStringLiteral("ctrl+Return"));
        QVERIFY(!hear(QStringLiteral("Focus, 6 seconds")).isEmpty());

        // The session ends by itself: the break is told, and the banner appears with what it
        // says of the break.
        QVERIFY(!hear({QStringLiteral("Break, 2 minutes"), QStringLiteral("Time for a break"),
                       QStringLiteral("Session complete")})
                     .isEmpty());

        // The account panel's password field, reached the way Orca's own commands reach it.
        key(QStringLiteral("Tab"));
        QVERIFY(!hear(QStringLiteral("Sign up")).isEmpty());
        // Space opens the form and puts the keyboard in its first field, which is read.
        key(QStringLiteral("space"));
        QVERIFY(!hear(QStringLiteral("Name text")).isEmpty());
        key(QStringLiteral("Tab"));
        QVERIFY(!hear(QStringLiteral("Email text")).isEmpty());
        // Back in a field that holds text, its text is read whole.
        XServer::run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                                 QStringLiteral("80"), QStringLiteral("Ada")});
        key(QStringLiteral("shift+Tab"));
        QVERIFY(!hear(QStringLiteral("Name text")).isEmpty());
        key(QStringLiteral("Tab"));
        QVERIFY(!hear({QStringLiteral("Email text"), QStringLiteral("Ada selected")}).isEmpty());
        QProcess focus;
        focus.setProcessEnvironment(env);
        focus.start(
            QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(ATSPI_FOCUS), QStringLiteral("larkspan"), QStringLiteral("Password")});
        QVERIFY(focus.waitForFinished(120'000));
        QCOMPARE(focus.exitCode(), 0);
        QVERIFY(!hear(QStringLiteral("password")).isEmpty());

        // Typed into the password field, no character is spoken.
        const QString secret = QStringLiteral("hunxq");
        XServer::run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                                 QStringLiteral("80"), secret});
        key(QStringLiteral("KP_Enter"));
        const QStringList typed = hear(QStringLiteral("password"));
        QVERIFY(!typed.isEmpty());
        qInfo("while typing the password Orca said: %s",
              qPrintable(typed.join(QStringLiteral(" | "))));
        for (const QString& s : typed)
            for (const QChar c : secret)
                QVERIFY2(s.compare(QString(c), Qt::CaseInsensitive) != 0,
                         qPrintable(QStringLiteral("spoke a typed character: ") + s));
    }
};

QTEST_MAIN(OrcaTest)
#include "tst_orcax11.moc"
