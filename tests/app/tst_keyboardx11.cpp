#include <support/XServer.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// The keyboard of the real program under a real window manager, driven the way a person
// drives it: clicks and keys through the X server.
class KeyboardX11Test : public QObject {
    Q_OBJECT
    QTemporaryDir home;

    QJsonObject readJson(const QString& path) const {
        QFile f(home.filePath(path));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    QJsonObject state() const { return readJson(QStringLiteral("data/Larkspan/state.json")); }
    QString status() const {
        return state()[QStringLiteral("timer")].toObject()[QStringLiteral("status")].toString();
    }
    QStringList noteTexts() const {
        QStringList texts;
        for (const QJsonValue& note : state()[QStringLiteral("notes")].toArray())
            texts << note.toObject()[QStringLiteral("text")].toString();
        return texts;
    }
    static void keys(const QStringList& names) {
        XServer::run(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + names);
    }

private Q_SLOTS:
    // Escape from the session note closes the side panel; the Space that follows presses
    // nothing: no "Sign up", no Start, no space typed into the note on its way out.
    void escapeFromTheNoteThenSpacePressesNothing() {
        QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("config/Larkspan"))));
        QFile defaults(home.filePath(QStringLiteral("config/Larkspan/defaults.json")));
        QVERIFY(defaults.open(QIODevice::WriteOnly));
        // The work panel open from the start; the service nowhere, so signing up is offered.
        defaults.write(
            QJsonDocument(
                QJsonObject{{QStringLiteral("panel"), QStringLiteral("priorities")},
                            {QStringLiteral("apiBase"), QStringLiteral("http://127.0.0.1:1")}})
                .toJson());
        defaults.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        QProcess app;
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(QStringLiteral(LARKSPAN_BINARY), {});
        QVERIFY(app.waitForStarted());
        QString id;
        QTRY_VERIFY_WITH_TIMEOUT(
            !(id = XServer::visibleWindows(QStringLiteral("Larkspan")).value(0)).isEmpty(), 20'000);
        QRect frame;
        QTRY_VERIFY_WITH_TIMEOUT((frame = XServer::geometry(id)).width() >= 1000, 10'000);

        // A click into the note, which lies in the middle of the panel at the window's right,
        // a little over a quarter of the window's height above its foot; typing shows it.
        const QPoint inNote = frame.topLeft() + QPoint(frame.width() - 204, frame.height() - 226);
        XServer::run(QStringLiteral("xdotool"),
                     {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                      QString::number(inNote.x()), QString::number(inNote.y()),
                      QStringLiteral("click"), QStringLiteral("1")});
        keys({QStringLiteral("x")});
        QTRY_VERIFY_WITH_TIMEOUT(noteTexts().contains(QStringLiteral("x")), 15'000);

        // Escape, then Space at once; Ctrl+Return after them starts the timer, so once the
        // state shows it running, both keys have been dealt with.
        keys({QStringLiteral("Escape"), QStringLiteral("space"), QStringLiteral("ctrl+Return")});
        QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("running"), 15'000);
        QCOMPARE(noteTexts(), QStringList{QStringLiteral("x")});
        // And Space again once the panel has slid away, then Ctrl+Return to pause.
        keys({QStringLiteral("space"), QStringLiteral("ctrl+Return")});
        QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("paused"), 15'000);
        QCOMPARE(noteTexts(), QStringList{QStringLiteral("x")});
        // "Sign up" opens the account panel pinned; Escape left the sidebar closed and unpinned.
        QCOMPARE(readJson(QStringLiteral("config/Larkspan/defaults.json"))
                     .value(QStringLiteral("mac.sidebarPinned"))
                     .toBool(true),
                 false);

        ::kill(pid_t(app.processId()), SIGTERM);
        QVERIFY(app.waitForFinished(15'000));
    }
};

int main(int argc, char* argv[]) {
    return runUnderX<QCoreApplication, KeyboardX11Test>(
        argc, argv, {1280, 800}, true,
        {QStringLiteral("Xvfb"), QStringLiteral("openbox"), QStringLiteral("xdotool")});
}

#include "tst_keyboardx11.moc"
