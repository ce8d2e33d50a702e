#include <account/Account.h>
#include <account/Api.h>
#include <core/LocalPrefs.h>
#include <core/PomodoroStore.h>
#include <core/Time.h>
#include <core/UserDefaults.h>
#include <design/kit/MenuState.h>
#include <design/motion/ReduceMotion.h>
#include <fakes/FakeMotionSetting.h>
#include <window/ContentView.h>
#include <window/sidebar/SidePanelState.h>
#include <window/speech/TimerAnnouncer.h>
#include <window/speech/TimerSpeech.h>

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

namespace {
// Ticks come at once, so each step's countdown is heard as soon as the clock reaches it.
constexpr PomodoroStore::Timing quickTicks{.tickIntervalMs = 1};
} // namespace

// What a screen reader is told of the timer: each action and each new phase is announced
// once, through a notification inside the main view's status line, with the timer's new
// state; the running countdown announces nothing; and the main view, which holds the keyboard
// at start, reads where the timer stands fresh whenever it is asked. (That Orca speaks them is
// heard through Orca itself, in tst_orcax11.)
class TimerSpeechTest : public QObject {
    Q_OBJECT

    // Runs one step of a journey: "start", "pause", "skip", "add", "stop", "end" (the clock to
    // the phase's end, and the tick that ends it), or "wait N" (N ms pass, and a running
    // countdown ticks on).
    static void step(PomodoroStore& store, ManualClock& clock, const QString& what) {
        if (what == QLatin1String("start"))
            store.start();
        else if (what == QLatin1String("pause"))
            store.pause();
        else if (what == QLatin1String("skip"))
            store.skip();
        else if (what == QLatin1String("add"))
            store.addFiveMinutes();
        else if (what == QLatin1String("stop"))
            store.stop();
        else if (what == QLatin1String("end")) {
            QVERIFY(store.timer().endAt);
            const TimerState before = store.timer();
            clock.set(*before.endAt);
            QTRY_VERIFY(store.timer().phase != before.phase);
        } else if (what.startsWith(QLatin1String("wait "))) {
            QSignalSpy ticks(store.ticker(), &Ticker::tickChanged);
            clock.advance(what.mid(5).toDouble());
            // Only a running countdown ticks.
            if (store.timer().status == TimerStatus::Running)
                QVERIFY(ticks.wait(10'000));
        } else {
            QFAIL(qPrintable(QStringLiteral("no step ") + what));
        }
    }

private Q_SLOTS:

    void sayingsTable_data() {
        QTest::addColumn<int>("phase");  // 0 focus, 1 break, 2 long break
        QTest::addColumn<int>("status"); // 0 idle, 1 running, 2 paused
        QTest::addColumn<double>("durationMs");
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("said");
        QTest::newRow("ready") << 0 << 0 << 1'500'000.0 << qint64(1500)
                               << "Ready to focus, 25 minutes";
        QTest::newRow("just started")
            << 0 << 1 << 1'500'000.0 << qint64(1500) << "Focus, 25 minutes";
        QTest::newRow("running") << 0 << 1 << 1'200'000.0 << qint64(1186)
                                 << "Focus, 19 minutes 46 seconds left";
        QTest::newRow("one of each")
            << 0 << 1 << 1'200'000.0 << qint64(61) << "Focus, 1 minute 1 second left";
        QTest::newRow("seconds only")
            << 1 << 1 << 300'000.0 << qint64(45) << "Break, 45 seconds left";
        QTest::newRow("paused") << 0 << 2 << 1'200'000.0 << qint64(180) << "Paused, 3 minutes left";
        QTest::newRow("long break")
            << 2 << 1 << 900'000.0 << qint64(900) << "Long break, 15 minutes";
        QTest::newRow("break waiting")
            << 1 << 0 << 300'000.0 << qint64(300) << "Time for a break, 5 minutes";
        QTest::newRow("past the hour: minutes")
            << 0 << 1 << 6'000'000.0 << qint64(4500) << "Focus, 75 minutes left";
    }
    void sayingsTable() {
        QFETCH(int, phase);
        QFETCH(int, status);
        QFETCH(double, durationMs);
        QFETCH(qint64, seconds);
        QFETCH(QString, said);
        TimerState t;
        t.phase = phase == 0 ? Phase::Focus : phase == 1 ? Phase::Rest : Phase::LongBreak;
        t.status = status == 0   ? TimerStatus::Idle
                   : status == 1 ? TimerStatus::Running
                                 : TimerStatus::Paused;
        t.durationMs = durationMs;
        QCOMPARE(TimerSpeech::state(t, seconds), said);
    }

    // Each journey from a fresh store; `heard` is every announcement made on the way.
    void announcements_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("heard");
        const QString started = QStringLiteral("Focus, 20 minutes");
        QTest::newRow("start") << QStringList{"start"} << QStringList{started};
        QTest::newRow("pause") << QStringList{"start", "wait 14000", "pause"}
                               << QStringList{started, "Paused, 19 minutes 46 seconds left"};
        QTest::newRow("resume") << QStringList{"start", "wait 14000", "pause", "wait 5000", "start"}
                                << QStringList{started, "Paused, 19 minutes 46 seconds left",
                                               "Focus, 19 minutes 46 seconds left"};
        QTest::newRow("add five minutes")
            << QStringList{"start", "wait 14000", "add"}
            << QStringList{started, "Focus, 24 minutes 46 seconds left"};
        QTest::newRow("skip to the break")
            << QStringList{"start", "skip"} << QStringList{started, "Break, 2 minutes"};
        QTest::newRow("stop") << QStringList{"start", "wait 3000", "stop"}
                              << QStringList{started, "Ready to focus, 20 minutes"};
        QTest::newRow("the focus ends: the break begins")
            << QStringList{"start", "end"} << QStringList{started, "Break, 2 minutes"};
        QTest::newRow("the countdown says nothing as it runs")
            << QStringList{"start", "wait 1000", "wait 1000", "wait 60000", "wait 1000"}
            << QStringList{started};
    }
    void announcements() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, heard);
        ManualClock clock(1'000'000);
        PomodoroStore store(QString(), quickTicks);
        QWidget host;
        auto* announcer = new TimerAnnouncer(store, &host);
        QSignalSpy said(announcer, &Announcer::announced);
        for (const QString& s : steps) {
            step(store, clock, s);
            if (QTest::currentTestFailed())
                return;
        }
        QStringList all;
        for (const QList<QVariant>& args : said)
            all << args.value(0).toString();
        QCOMPARE(all, heard);
        // It is a notification inside a status line, which a screen reader reads out as it
        // is shown without calling it a notification, named with the last announcement.
        QAccessibleInterface* notice = QAccessible::queryAccessibleInterface(announcer->notice());
        QCOMPARE(notice->role(), QAccessible::Notification);
        QCOMPARE(notice->parent()->role(), QAccessible::StatusBar);
        QCOMPARE(notice->text(QAccessible::Name), heard.constLast());
        QCOMPARE(announcer->text(), heard.constLast());
    }

    // The main view is what holds the keyboard before Tab moves it: asked where it is, a screen
    // reader hears its name and the timer's state as it is at that moment.
    void mainViewReadsTheTimerOnRequest() {
        ManualClock clock(1'000'000);
        UserDefaults defaults{QString()};
        LocalPrefs prefs(defaults);
        SidePanelState panelState(prefs);
        PomodoroStore store(QString(), quickTicks);
        Api api(QUrl(QStringLiteral("https://127.0.0.1:1")), QString());
        Account account(store, api, defaults);
        MenuState menus;
        ReduceMotion motion{std::make_unique<FakeMotionSetting>()};
        ContentView view(store, account, panelState, prefs, defaults, menus, motion);
        QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(&view);
        QCOMPARE(a11y->text(QAccessible::Name), QStringLiteral("Timer"));
        QCOMPARE(a11y->text(QAccessible::Description),
                 QStringLiteral("Ready to focus, 20 minutes"));
        store.start();
        clock.advance(14'000);
        QCOMPARE(a11y->text(QAccessible::Description),
                 QStringLiteral("Focus, 19 minutes 46 seconds left"));
        clock.advance(3'000);
        QCOMPARE(a11y->text(QAccessible::Description),
                 QStringLiteral("Focus, 19 minutes 43 seconds left"));
    }
};

QTEST_MAIN(TimerSpeechTest)
#include "tst_timerspeech.moc"
