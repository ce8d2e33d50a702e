#include "FakeAlertWindowFactory.h"

#include <core/PomodoroStore.h>
#include <core/Time.h>
#include <desktop/AlertBanner.h>
#include <desktop/AlertTakeover.h>
#include <desktop/EdgeGlow.h>
#include <desktop/SessionAlert.h>

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(SessionEndAlertStyle)

namespace {
// Where the keyboard is while an alert shows: it counts the key presses that reach it.
class KeyTarget : public QWidget {
public:
    KeyTarget() { setFocusPolicy(Qt::StrongFocus); }
    int presses = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++presses; }
};

// Stands for a screen reader's bridge, which sees every key before the program's windows and
// keeps the reader's own commands (keypad Enter is Orca's "where am I").
class ReaderKeys : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        return event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter;
    }
};
} // namespace

// The session-end alert against a fake window factory: which panels each style shows, where,
// and what takes them down.
class SessionAlertTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ManualClock> clock;
    std::unique_ptr<PomodoroStore> store;
    FakeAlertWindowFactory* factory = nullptr;
    std::unique_ptr<SessionAlert> alert;
    int attention = 0;

    void setStyle(const QString& raw) {
        store->updateSettings([&](Settings& s) { s.sessionEndAlert = raw; });
    }
    // A break that has just started running, as at a focus end.
    void startBreak() {
        store->skip();
        QVERIFY(store->onBreak() && store->timer().status == TimerStatus::Running);
    }

    void makeAlert(const SessionAlert::Timing& timing) {
        alert.reset();
        auto f = std::make_unique<FakeAlertWindowFactory>();
        factory = f.get();
        alert = std::make_unique<SessionAlert>(std::move(f), timing);
        attention = 0;
        alert->requestAttention = [this] { ++attention; };
    }

private Q_SLOTS:
    void init() {
        clock = std::make_unique<ManualClock>(1'000'000);
        store =
            std::make_unique<PomodoroStore>(QString(), PomodoroStore::Timing{.tickIntervalMs = 1});
        makeAlert({});
    }
    void cleanup() {
        alert.reset();
        store.reset();
        clock.reset();
    }

    void styleDecidesThePanels_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<int>("panels");
        QTest::addColumn<int>("holdMs");
        QTest::newRow("off") << "off" << 0 << 0;
        QTest::newRow("banner") << "banner" << 2 << 12'000;
        QTest::newRow("fullscreen") << "fullscreen" << 1 << 10'000;
        QTest::newRow("unknown text is the banner") << "Fullscreen" << 2 << 12'000;
    }
    void styleDecidesThePanels() {
        QFETCH(QString, raw);
        QFETCH(int, panels);
        QFETCH(int, holdMs);
        setStyle(raw);
        startBreak();
        alert->focusEnded(*store, false);

        QCOMPARE(attention, 1);
        QVERIFY(alert->pulse());
        QVERIFY(alert->pulseRunning());
        QCOMPARE(factory->made.size(), panels);
        QCOMPARE(alert->panels().size(), panels);
        QCOMPARE(alert->holding(), panels > 0);
        QCOMPARE(alert->watching(), panels > 0);
        if (panels == 2) {
            const auto& glow = factory->made[0];
            QVERIFY(qobject_cast<EdgeGlow*>(glow.content));
            QCOMPARE(glow.frame, QRect(0, 0, 1512, 982)); // the whole screen
            QCOMPARE(glow.level, AlertLevel::Status);
            QVERIFY(!glow.onClick); // clicks go through
            QCOMPARE(qobject_cast<EdgeGlow*>(glow.content)->color(),
                     store->settings().breakColor());
            const auto& banner = factory->made[1];
            QVERIFY(qobject_cast<AlertBanner*>(banner.content));
            // 560 x 150, centred on the free area, just under its top.
            QCOMPARE(banner.frame, QRect(476, 33, 560, 150));
            QCOMPARE(banner.level, AlertLevel::Status);
            QVERIFY(banner.onClick);
        } else if (panels == 1) {
            const auto& page = factory->made[0];
            QVERIFY(qobject_cast<AlertTakeover*>(page.content));
            QCOMPARE(page.frame, QRect(0, 0, 1512, 982));
            QCOMPARE(page.level, AlertLevel::ScreenSaver);
            QVERIFY(page.onClick);
        }
        if (panels > 0)
            QCOMPARE(alert->holdIntervalMs(), holdMs);
    }

    void holdTimeEndsTheAlert_data() {
        QTest::addColumn<QString>("raw");
        QTest::newRow("banner") << "banner";
        QTest::newRow("fullscreen") << "fullscreen";
    }
    void holdTimeEndsTheAlert() {
        QFETCH(QString, raw);
        makeAlert({.bannerHoldMs = raw == QLatin1String("banner") ? 60 : 5'000,
                   .fullscreenHoldMs = raw == QLatin1String("fullscreen") ? 60 : 5'000});
        setStyle(raw);
        startBreak();
        alert->focusEnded(*store, false);
        QVERIFY(!alert->panels().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(alert->panels().isEmpty(), 2000);
        QVERIFY(!alert->holding());
        QVERIFY(!alert->watching());
        for (const auto& d : factory->dismissed)
            QVERIFY(d.animated); // the hold fades the panels out
    }

    void breakThatStopsRunningClosesTheAlert_data() {
        QTest::addColumn<int>("action");
        QTest::newRow("paused") << 0;
        QTest::newRow("stopped") << 1;
        QTest::newRow("skipped") << 2;
        QTest::newRow("ended by time") << 3;
    }
    void breakThatStopsRunningClosesTheAlert() {
        QFETCH(int, action);
        startBreak();
        alert->focusEnded(*store, false);
        QCOMPARE(alert->panels().size(), 2);
        store->ticker()->bump(); // ticks alone change nothing
        QCOMPARE(alert->panels().size(), 2);
        switch (action) {
        case 0:
            store->pause();
            break;
        case 1:
            store->stop();
            break;
        case 2:
            store->skip();
            break;
        case 3:
            clock->set(*store->timer().endAt);
            break;
        }
        QTRY_VERIFY(alert->panels().isEmpty());
        QCOMPARE(factory->dismissed.size(), 2);
        QVERIFY(factory->dismissed[0].animated && factory->dismissed[1].animated);
        QVERIFY(!alert->holding());
    }

    void clickClosesBothPanels() {
        startBreak();
        alert->focusEnded(*store, true);
        QCOMPARE(factory->made.size(), 2);
        QVERIFY(qobject_cast<AlertBanner*>(factory->made[1].content)->title() ==
                QLatin1String("Time for a long break"));
        factory->made[1].onClick();
        QVERIFY(alert->panels().isEmpty());
        QCOMPARE(factory->dismissed.size(), 2);
        QVERIFY(!alert->holding() && !alert->watching());
    }

    // Escape, Return and Space close the full-screen page as a click does, wherever the
    // keyboard is, and nothing beneath hears them; other keys, and these keys under the banner,
    // go on as ever.
    void keysDismissTheFullScreenPage_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Escape") << "fullscreen" << int(Qt::Key_Escape) << true;
        QTest::newRow("Return") << "fullscreen" << int(Qt::Key_Return) << true;
        QTest::newRow("Space") << "fullscreen" << int(Qt::Key_Space) << true;
        QTest::newRow("another key") << "fullscreen" << int(Qt::Key_A) << false;
        // A key the screen reader keeps never reaches the page.
        QTest::newRow("a screen reader's key") << "fullscreen" << int(Qt::Key_Enter) << false;
        QTest::newRow("banner, Escape") << "banner" << int(Qt::Key_Escape) << false;
    }
    void keysDismissTheFullScreenPage() {
        QFETCH(QString, raw);
        QFETCH(int, key);
        QFETCH(bool, closes);
        ReaderKeys reader;
        qApp->installEventFilter(&reader);
        KeyTarget beneath;
        beneath.show();
        beneath.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&beneath));
        beneath.setFocus();
        setStyle(raw);
        startBreak();
        alert->focusEnded(*store, false);
        QVERIFY(!alert->panels().isEmpty());
        // Through the window, as the window system hands keys in.
        QTest::keyClick(beneath.windowHandle(), Qt::Key(key));
        QCOMPARE(alert->panels().isEmpty(), closes);
        const int reached = closes || key == Qt::Key_Enter ? 0 : 1;
        QCOMPARE(beneath.presses, reached);
        // Once it is gone the keys are the window's again.
        alert->preview(SessionEndAlertStyle::Off, *store);
        QTest::keyClick(beneath.windowHandle(), Qt::Key_Escape);
        QCOMPARE(beneath.presses, reached + 1);
    }

    void realFocusEndShowsTheAlert() {
        connect(store.get(), &PomodoroStore::focusEnded, alert.get(),
                [this](bool longBreak) { alert->focusEnded(*store, longBreak); });
        store->start();
        clock->set(*store->timer().endAt);
        QTRY_COMPARE(attention, 1);
        // The break that started keeps it up.
        QCOMPARE(alert->panels().size(), 2);
        QVERIFY(alert->watching());
        QCOMPARE(qobject_cast<AlertBanner*>(factory->made[1].content)->title(),
                 QStringLiteral("Time for a break"));
    }

    void previewIsNotWatchedAndFocusEndReplacesIt() {
        // Idle timer: a watched alert would close at once, a preview stays for its hold.
        alert->preview(SessionEndAlertStyle::Fullscreen, *store);
        QCOMPARE(alert->panels().size(), 1);
        QVERIFY(!alert->watching());
        QVERIFY(alert->holding());
        QCOMPARE(attention, 0);
        QVERIFY(!alert->pulse());
        QCOMPARE(qobject_cast<AlertTakeover*>(factory->made[0].content)->title(),
                 QStringLiteral("Time for a break"));

        // A focus end takes the preview down at once, without a fade.
        startBreak();
        alert->focusEnded(*store, false);
        QCOMPARE(factory->dismissed.size(), 1);
        QVERIFY(!factory->dismissed[0].animated);
        QCOMPARE(alert->panels().size(), 2);
        QVERIFY(alert->watching());
    }

    void offTakesDownWhatIsUp() {
        alert->preview(SessionEndAlertStyle::Banner, *store);
        QCOMPARE(alert->panels().size(), 2);
        alert->preview(SessionEndAlertStyle::Off, *store);
        QVERIFY(alert->panels().isEmpty());
        QCOMPARE(factory->dismissed.size(), 2);
        QVERIFY(!alert->holding());

        alert->preview(SessionEndAlertStyle::Banner, *store);
        setStyle(QStringLiteral("off"));
        startBreak();
        alert->focusEnded(*store, false);
        QVERIFY(alert->panels().isEmpty());
        QCOMPARE(attention, 1);
        QVERIFY(alert->pulse()); // the pulse runs whatever the style
    }

    void noScreenShowsNothing() {
        factory->screen.reset();
        startBreak();
        alert->focusEnded(*store, false);
        QVERIFY(factory->made.isEmpty());
        QVERIFY(!alert->holding() && !alert->watching());
        QCOMPARE(attention, 1);
        QVERIFY(alert->pulse());
    }

    void pulseSequence() {
        // Slow enough for the second focus end below to land mid-pulse.
        makeAlert({.pulseIntervalMs = 20});
        QSignalSpy spy(alert.get(), &SessionAlert::pulseChanged);
        startBreak();
        alert->focusEnded(*store, false);
        QTRY_VERIFY_WITH_TIMEOUT(!alert->pulseRunning(), 3000);
        QVERIFY(!alert->pulse());
        // true at once, then 15 toggles; the 16th tick only stops the timer (already false).
        QCOMPARE(spy.size(), 16);
        for (int i = 0; i < spy.size(); ++i)
            QCOMPARE(spy[i][0].toBool(), i % 2 == 0);
        QTest::qWait(30);
        QCOMPARE(spy.size(), 16);

        // A new focus end restarts with a full budget, even mid-pulse.
        spy.clear();
        alert->focusEnded(*store, false);
        QTRY_VERIFY(spy.size() >= 3);
        const bool wasLit = alert->pulse();
        const qsizetype before = spy.size();
        alert->focusEnded(*store, false);
        QVERIFY(alert->pulse());
        QTRY_VERIFY_WITH_TIMEOUT(!alert->pulseRunning(), 3000);
        QVERIFY(!alert->pulse());
        QCOMPARE(spy.size() - before, wasLit ? 15 : 16);
    }
};

QTEST_MAIN(SessionAlertTest)
#include "tst_sessionalert.moc"
