// The whole application as a person uses it: its own X server with openbox, the pointer and the
// keyboard moved through the X server (XTEST, by xdotool), never by calls into the widgets.
// Each row is a short journey through the main window that once went wrong in ordinary use.
#include <app/AppModel.h>
#include <app/DesktopIntegration.h>
#include <app/PomodoroApp.h>
#include <core/LocalPrefs.h>
#include <core/Time.h>
#include <design/kit/Pressable.h>
#include <design/kit/Tip.h>
#include <design/motion/FrameClock.h>
#include <window/ContentView.h>
#include <window/MainWindow.h>
#include <window/controls/GhostButton.h>
#include <window/controls/MiniButton.h>
#include <window/controls/MiniControls.h>
#include <window/controls/PlayButton.h>
#include <window/controls/TimerControls.h>
#include <window/layouts/CompactLayout.h>
#include <window/layouts/HoverLayout.h>
#include <window/layouts/MicroLayout.h>
#include <window/layouts/RegularLayout.h>
#include <window/sidebar/SidePanelState.h>

#include <design/FakeTime.h>
#include <support/ImageDifference.h>
#include <support/XServer.h>

#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QMouseEvent>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

namespace {

enum class Journey {
    // The timer runs, the pointer rests on a control until quiet mode fades it, one click.
    QuietClick,
    // Tab puts the keyboard on a control of a small window, which is then resized.
    TabThenResize,
    // Covered whole by another window, the window is focused without being raised and
    // pinned on top.
    PinWhileCovered,
    // The pointer rests on a control of the smallest usual window.
    SmallWindowTip,
};

void xdotool(const QStringList& args) {
    XServer::run(QStringLiteral("xdotool"), args);
}

QStringList at(QPoint p) {
    return {QString::number(p.x()), QString::number(p.y())};
}

// Notes when a release of the left button has reached a window.
class ReleaseSeen : public QObject {
public:
    ReleaseSeen() { qApp->installEventFilter(this); }
    ~ReleaseSeen() override { qApp->removeEventFilter(this); }
    bool seen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        seen |= watched->isWindowType() && event->type() == QEvent::MouseButtonRelease;
        return false;
    }
};

} // namespace

Q_DECLARE_METATYPE(Journey)

class JourneysX11Test : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<DesktopIntegration> desktop;
    PomodoroApp* app = nullptr;

    MainWindow* main() const { return app->mainWindow(); }
    ContentView* view() const { return qobject_cast<ContentView*>(main()->content()); }
    // The main view goes quiet after `ms` without activity, from its next arming on.
    void quietAfter(int ms) {
        ContentView::Timing timing = view()->timing();
        timing.quietAfterMs = ms;
        view()->setTiming(timing);
    }
    QString windowId() const { return QString::number(main()->winId()); }
    PomodoroStore& store() const { return model->store(); }

    MiniControls* mini() const {
        if (auto* micro = qobject_cast<MicroLayout*>(view()->layoutWidget()))
            return micro->controls();
        if (auto* compact = qobject_cast<CompactLayout*>(view()->layoutWidget()))
            return compact->controls();
        return nullptr;
    }
    // A control of the layout on show, by the name a person would give it.
    QWidget* control(const QString& name) const {
        if (MiniControls* m = mini())
            return name == QLatin1String("stop") ? static_cast<QWidget*>(m->stopButton())
                                                 : m->playButton();
        auto* regular = qobject_cast<RegularLayout*>(view()->layoutWidget());
        if (!regular)
            return nullptr;
        return name == QLatin1String("stop")
                   ? static_cast<QWidget*>(regular->controls()->stopButton())
                   : regular->controls()->playButton();
    }
    // The window the window manager stacks above all others.
    static WId topmostWindow() {
        const QString stacking =
            XServer::run(QStringLiteral("xprop"),
                         {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
        return stacking.section(QLatin1Char(' '), -1).toULongLong(nullptr, 16);
    }
    static QPoint centreOf(QWidget* w) { return w->mapToGlobal(w->rect().center()); }

    // Resized by the window manager, as a drag of the window's edge asks it to.
    bool resizeTo(QSize size) {
        xdotool({QStringLiteral("windowsize"), windowId(), QString::number(size.width()),
                 QString::number(size.height())});
        return QTest::qWaitFor([&] { return main()->size() == size; }, 10'000);
    }

    void quietClick(const QString& target) {
        QVERIFY(resizeTo(QSize(1080, 720)));
        quietAfter(600'000); // awake until the pointer has come to rest
        xdotool(QStringList{QStringLiteral("mousemove")} +
                at(centreOf(control(QStringLiteral("play")))) +
                QStringList{QStringLiteral("click"), QStringLiteral("1")});
        QTRY_COMPARE_WITH_TIMEOUT(store().timer().status, TimerStatus::Running, 10'000);
        auto* pressable = qobject_cast<Pressable*>(control(target));
        QVERIFY(pressable);
        Tip* tip = Tip::of(pressable) ? Tip::of(pressable) : pressable->findChild<Tip*>();
        QVERIFY(tip);
        tip->setTiming({.delayMs = 50});
        const QPoint rest = centreOf(pressable);
        xdotool(QStringList{QStringLiteral("mousemove")} + at(rest));
        QTRY_VERIFY_WITH_TIMEOUT(pressable->isHovered() && tip->isBubbleVisible(), 10'000);

        // A nudge of the pointer, and then it rests until quiet mode comes.
        quietAfter(200);
        xdotool(QStringList{QStringLiteral("mousemove")} + at(rest + QPoint(1, 0)));
        QTRY_VERIFY_WITH_TIMEOUT(app->panelState().quiet(), 10'000);
        QVERIFY(!tip->isBubbleVisible());

        ReleaseSeen release;
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
        QTRY_VERIFY_WITH_TIMEOUT(release.seen && !app->panelState().quiet(), 10'000);
        QCoreApplication::processEvents();
        QCOMPARE(store().timer().status, TimerStatus::Running);
    }

    void tabThenResize(QSize from, QSize to) {
        QVERIFY(resizeTo(from));
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), windowId()});
        QTRY_VERIFY_WITH_TIMEOUT(main()->isActiveWindow(), 10'000);
        QWidget* layout = view()->layoutWidget();
        auto* small = qobject_cast<HoverLayout*>(layout);
        QVERIFY(small);
        xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
        QTRY_VERIFY_WITH_TIMEOUT(small->focusInside(), 10'000);
        QVERIFY(resizeTo(to));
        // Alive, with the same layout, and the keyboard back with the view.
        QCOMPARE(view()->layoutWidget(), layout);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(view()));
        xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
        QTRY_VERIFY_WITH_TIMEOUT(small->focusInside(), 10'000);
    }

    void pinWhileCovered() {
        QVERIFY(resizeTo(QSize(1080, 720)));
        store().start();
        QProcess cover;
        cover.start(QStringLiteral("xlogo"),
                    {QStringLiteral("-geometry"), QStringLiteral("1280x800+0+0"),
                     QStringLiteral("-name"), QStringLiteral("journey-cover")});
        const auto end = qScopeGuard([&] {
            cover.kill();
            cover.waitForFinished(5000);
        });
        FrameClock* clock = FrameClock::of(main());
        QTRY_VERIFY_WITH_TIMEOUT(!clock->isSeen(), 20'000);
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId()});
        QTRY_VERIFY_WITH_TIMEOUT(main()->isActiveWindow(), 10'000);
        QVERIFY(!clock->isSeen()); // focused, still under the cover

        // The program is slower than the window manager here, as on a busy desktop: once the
        // window has asked to be on top, the program hears nothing until the window manager
        // has raised it.
        const WId id = main()->winId();
        const auto busy = connect(
            &app->model().prefs(), &LocalPrefs::alwaysOnTopChanged, this,
            [id] {
                const QDeadlineTimer patience(10'000);
                while (topmostWindow() != id && !patience.hasExpired()) {
                }
            },
            Qt::QueuedConnection);
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+p")});
        QTRY_VERIFY_WITH_TIMEOUT(app->model().prefs().alwaysOnTop(), 10'000);
        QTRY_COMPARE_WITH_TIMEOUT(topmostWindow(), id, 10'000);
        disconnect(busy);

        // Both clocks stand still from here, so the window's picture holds still too.
        FakeTime still(FrameClock::now());
        ManualClock wall(double(QDateTime::currentMSecsSinceEpoch()));
        const auto sameAsDrawn = [&] {
            const QImage shown = XServer::grab(windowId());
            const QImage drawn = main()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            return !shown.isNull() && shown.size() == drawn.size() &&
                   largestDifference(shown, drawn) <= 1;
        };
        QVERIFY(QTest::qWaitFor(sameAsDrawn, 10'000));
    }

    void smallWindowTip() {
        QVERIFY(resizeTo(QSize(220, 64)));
        xdotool(QStringList{QStringLiteral("mousemove")} + at(centreOf(main())));
        QTRY_VERIFY_WITH_TIMEOUT(
            mini() && qobject_cast<HoverLayout*>(view()->layoutWidget())->hoverAmount() >= 1,
            10'000);
        QWidget* play = control(QStringLiteral("play"));
        Tip* tip = play->findChild<Tip*>();
        QVERIFY(tip);
        tip->setTiming({.delayMs = 50});
        xdotool(QStringList{QStringLiteral("mousemove")} + at(centreOf(play)));
        QTRY_VERIFY_WITH_TIMEOUT(tip->isBubbleVisible(), 10'000);
        QWidget* bubble = tip->bubble();
        QVERIFY(bubble->isWindow());
        QTRY_VERIFY_WITH_TIMEOUT(bubble->windowHandle() && bubble->windowHandle()->isExposed(),
                                 10'000);
        // Whole, and beside the window rather than over it.
        QVERIFY(bubble->height() >= 20);
        QVERIFY(!bubble->frameGeometry().intersects(main()->frameGeometry()));
        xdotool(QStringList{QStringLiteral("mousemove")} + at(QPoint(1200, 700)));
        QTRY_VERIFY_WITH_TIMEOUT(!bubble->isVisible(), 10'000);
    }

private Q_SLOTS:
    void initTestCase() {
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
        model = std::make_unique<AppModel>();
        desktop = std::make_unique<DesktopIntegration>(model->prefs());
        app = new PomodoroApp(*model, *desktop);
        quietAfter(600'000);
        QVERIFY(QTest::qWaitForWindowExposed(main()));
        QTRY_VERIFY_WITH_TIMEOUT(main()->isActiveWindow(), 10'000);
    }
    void cleanupTestCase() {
        delete app;
        desktop.reset();
        model.reset();
    }
    void cleanup() {
        quietAfter(600'000);
        store().stop();
        app->model().prefs().setAlwaysOnTop(false);
    }

    void journey_data() {
        QTest::addColumn<Journey>("journey");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        QTest::newRow("quiet: click where Stop rests")
            << Journey::QuietClick << "stop" << QSize() << QSize();
        QTest::newRow("quiet: click where Pause rests")
            << Journey::QuietClick << "play" << QSize() << QSize();
        QTest::newRow("micro: Tab, then narrower than 200")
            << Journey::TabThenResize << "" << QSize(220, 64) << QSize(180, 64);
        QTest::newRow("micro: Tab, then wider than 200")
            << Journey::TabThenResize << "" << QSize(180, 64) << QSize(220, 64);
        QTest::newRow("compact: Tab, then too small for the window buttons")
            << Journey::TabThenResize << "" << QSize(340, 400) << QSize(320, 400);
        QTest::newRow("pin on top while covered")
            << Journey::PinWhileCovered << "" << QSize() << QSize();
        QTest::newRow("small window: tooltip")
            << Journey::SmallWindowTip << "" << QSize() << QSize();
    }
    void journey() {
        QFETCH(Journey, journey);
        QFETCH(QString, target);
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        switch (journey) {
        case Journey::QuietClick:
            quietClick(target);
            break;
        case Journey::TabThenResize:
            tabThenResize(from, to);
            break;
        case Journey::PinWhileCovered:
            pinWhileCovered();
            break;
        case Journey::SmallWindowTip:
            smallWindowTip();
            break;
        }
    }
};

int main(int argc, char* argv[]) {
    return runUnderX<QApplication, JourneysX11Test>(
        argc, argv, QSize(1280, 800), true,
        {QStringLiteral("Xvfb"), QStringLiteral("openbox"), QStringLiteral("xdotool"),
         QStringLiteral("xwd"), QStringLiteral("xlogo"), QStringLiteral("xprop")});
}

#include "tst_journeysx11.moc"
