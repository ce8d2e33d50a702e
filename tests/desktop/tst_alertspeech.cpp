#include <core/PomodoroStore.h>
#include <core/Time.h>
#include <desktop/AlertBanner.h>
#include <desktop/AlertTakeover.h>
#include <desktop/AlertWindow.h>
#include <desktop/EdgeGlow.h>

#include <QAccessible>
#include <QTest>

namespace {

class TestStore : public PomodoroStore {
public:
    TestStore() : PomodoroStore(QString()) {}
    using PomodoroStore::setTimer;
};

} // namespace

// The session-end alert as a screen reader meets it: its panel never takes the keyboard, so
// the panel itself is a notification, named with the alert's title and described by its
// words, the countdown said in words and read fresh; the edge glow is decoration and stays a
// filler, which screen readers pass over. (That Orca speaks the banner as it appears is heard
// through Orca itself, in tst_orcax11.)
class AlertSpeechTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void panelsReadAsNotifications_data() {
        QTest::addColumn<QString>("view");
        QTest::addColumn<bool>("longBreak");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("words");      // as the panel appears
        QTest::addColumn<QString>("wordsLater"); // 61 s later
        QTest::newRow("banner")
            << "banner" << false << "Time for a break"
            << "Session complete. Your break is running, 5 minutes left."
            << "Session complete. Your break is running, 3 minutes 59 seconds left.";
        QTest::newRow("banner, long break")
            << "banner" << true << "Time for a long break"
            << "Session complete. Your break is running, 5 minutes left."
            << "Session complete. Your break is running, 3 minutes 59 seconds left.";
        QTest::newRow("full screen")
            << "takeover" << false << "Time for a break"
            << "Session complete. 5 minutes left. The next session starts by itself. Click "
               "anywhere to carry on."
            << "Session complete. 3 minutes 59 seconds left. The next session starts by itself. "
               "Click anywhere to carry on.";
        QTest::newRow("edge glow: decoration") << "glow" << false << ""
                                               << ""
                                               << "";
    }
    void panelsReadAsNotifications() {
        QFETCH(QString, view);
        QFETCH(bool, longBreak);
        QFETCH(QString, title);
        QFETCH(QString, words);
        QFETCH(QString, wordsLater);
        ManualClock clock(1'000'000);
        TestStore store;
        TimerState t;
        t.phase = Phase::Rest;
        t.status = TimerStatus::Running;
        t.remainingMs = t.durationMs = 300'000;
        t.endAt = clock.ms() + 300'000;
        store.setTimer(t);
        QWidget* content = nullptr;
        if (view == QLatin1String("banner"))
            content = new AlertBanner(store, *store.ticker(), longBreak);
        else if (view == QLatin1String("takeover"))
            content = new AlertTakeover(store, *store.ticker(), longBreak);
        else
            content = new EdgeGlow(store.settings().breakColor());
        AlertWindow panel(
            content, [] {}, true);
        panel.resize(560, 150);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));

        QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(&panel);
        if (title.isEmpty()) {
            QCOMPARE(a11y->role(), QAccessible::Client);
            QCOMPARE(a11y->text(QAccessible::Name), QString());
            return;
        }
        QCOMPARE(a11y->role(), QAccessible::Notification);
        QCOMPARE(a11y->text(QAccessible::Name), title);
        QCOMPARE(a11y->text(QAccessible::Description), words);
        clock.advance(61'000);
        QCOMPARE(a11y->text(QAccessible::Description), wordsLater);
    }
};

QTEST_MAIN(AlertSpeechTest)
#include "tst_alertspeech.moc"
