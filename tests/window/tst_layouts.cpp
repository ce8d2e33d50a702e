#include <Accent.h>
#include <CompactLayout.h>
#include <ContentView.h>
#include <DialHost.h>
#include <DockHooks.h>
#include <LayoutMetrics.h>
#include <LayoutSlots.h>
#include <MacPrefs.h>
#include <MainWindow.h>
#include <MicroLayout.h>
#include <PomodoroStore.h>
#include <RGBAColor.h>
#include <RegularLayout.h>
#include <Shell.h>
#include <StripLayout.h>
#include <Time.h>
#include <UserDefaults.h>
#include <ViewHooks.h>

#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(MainLayout)
Q_DECLARE_METATYPE(DockMode)

namespace {

// Stands in for the views built elsewhere, so placement shows in the screenshots: a
// rectangle of a plausible size, drawn at the scale it was asked for.
class Stub : public QWidget {
public:
    Stub(QSize natural, QColor colour, double scale, QWidget* parent)
        : QWidget(parent), m_size(natural * scale), m_colour(colour) {
        setFixedSize(m_size);
    }
    QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_colour);
        p.drawRoundedRect(QRectF(rect()), 6, 6);
    }

private:
    QSize m_size;
    QColor m_colour;
};

constexpr QSize miniNatural{120, 30};

} // namespace

class LayoutsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<MacPrefs> prefs;
    std::unique_ptr<Shell> shell;
    std::unique_ptr<PomodoroStore> store;
    std::unique_ptr<MainWindow> window;
    ContentView* view = nullptr;
    DockMode dockMode = DockMode::None;

    void build(const QSize& size) {
        window = std::make_unique<MainWindow>(*defaults);
        window->resize(size);
        view = new ContentView(*store, *shell, *prefs, *defaults);
        window->setContent(view);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_COMPARE(view->size(), size);
    }
    void shoot(const QString& name) {
        const QString dir = QDir::currentPath() + QStringLiteral("/screenshots");
        QDir().mkpath(dir);
        QVERIFY(view->grab().save(dir + QStringLiteral("/layout-%1.png").arg(name)));
    }

private Q_SLOTS:
    void init() {
        defaults = std::make_unique<UserDefaults>(QString());
        prefs = std::make_unique<MacPrefs>(*defaults);
        shell = std::make_unique<Shell>(*prefs);
        store = std::make_unique<PomodoroStore>(QString());
        dockMode = DockMode::None;
        DockHooks::activeMode = [this] { return dockMode; };
        LayoutSlots::miniControls = [](PomodoroStore&, const MiniControlsOptions& o,
                                       QWidget* parent) -> QWidget* {
            const QSize natural = o.windowButtons ? miniNatural : QSize(80, 30);
            return new Stub(natural, QColor(80, 80, 90), o.scale, parent);
        };
        LayoutSlots::pillReadout = [](PomodoroStore&, const PillReadoutOptions& o,
                                      QWidget* parent) -> QWidget* {
            return new Stub(QSize(int(o.fontSize * 4), int(o.fontSize * 1.4)), QColor(60, 60, 66),
                            1, parent);
        };
        LayoutSlots::timerControls = [](PomodoroStore&, QWidget* parent) -> QWidget* {
            return new Stub(QSize(200, 56), QColor(80, 80, 90), 1, parent);
        };
        LayoutSlots::header = [](PomodoroStore&, QWidget* parent) -> QWidget* {
            return new Stub(QSize(400, 72), QColor(40, 40, 46), 1, parent);
        };
    }
    void cleanup() {
        window.reset();
        store.reset();
        shell.reset();
        prefs.reset();
        defaults.reset();
        DockHooks::activeMode = nullptr;
        LayoutSlots::miniControls = nullptr;
        LayoutSlots::pillReadout = nullptr;
        LayoutSlots::timerControls = nullptr;
        LayoutSlots::header = nullptr;
    }

    void choice_data() {
        QTest::addColumn<DockMode>("mode");
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("h");
        QTest::addColumn<MainLayout>("expected");
        const auto none = DockMode::None;
        QTest::newRow("default window") << none << 1080.0 << 720.0 << MainLayout::Regular;
        QTest::newRow("359 x 800") << none << 359.0 << 800.0 << MainLayout::Compact;
        QTest::newRow("360 x 559") << none << 360.0 << 559.0 << MainLayout::Compact;
        QTest::newRow("360 x 560") << none << 360.0 << 560.0 << MainLayout::Regular;
        QTest::newRow("500 x 149") << none << 500.0 << 149.0 << MainLayout::Micro;
        QTest::newRow("149 x 149") << none << 149.0 << 149.0 << MainLayout::Micro;
        QTest::newRow("150 x 150") << none << 150.0 << 150.0 << MainLayout::Compact;
        QTest::newRow("compact preset") << none << 220.0 << 64.0 << MainLayout::Micro;
        QTest::newRow("smallest window") << none << 90.0 << 40.0 << MainLayout::Micro;
        QTest::newRow("top 319") << DockMode::Top << 319.0 << 48.0 << MainLayout::Micro;
        QTest::newRow("top 320") << DockMode::Top << 320.0 << 48.0 << MainLayout::Strip;
        QTest::newRow("bottom 320") << DockMode::Bottom << 320.0 << 48.0 << MainLayout::Strip;
        QTest::newRow("bottom wide and tall")
            << DockMode::Bottom << 1080.0 << 720.0 << MainLayout::Strip;
        QTest::newRow("left edge, screen high")
            << DockMode::Left << 408.0 << 1000.0 << MainLayout::Regular;
        QTest::newRow("right edge, short screen")
            << DockMode::Right << 408.0 << 559.0 << MainLayout::Compact;
        QTest::newRow("corner at preset")
            << DockMode::TopRight << 220.0 << 64.0 << MainLayout::Micro;
    }
    void choice() {
        QFETCH(DockMode, mode);
        QFETCH(double, w);
        QFETCH(double, h);
        QFETCH(MainLayout, expected);
        QCOMPARE(LayoutMetrics::choose(mode, w, h), expected);
    }

    void microSizes_data() {
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("h");
        QTest::addColumn<double>("readout");
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("windowButtons");
        // The controls are 120 wide with the window buttons and 80 without.
        QTest::newRow("compact preset") << 220.0 << 64.0 << 22.0 << 1.0 << true;
        QTest::newRow("smallest window") << 90.0 << 40.0 << 14.4 << 1.0 << false;
        QTest::newRow("docked at top") << 220.0 << 48.0 << 20.16 << 1.0 << true;
        QTest::newRow("60 x 30") << 60.0 << 30.0 << 14.0 << 0.75 << false;
        QTest::newRow("199 wide") << 199.0 << 100.0 << 22.0 << 1.0 << false;
        QTest::newRow("200 wide") << 200.0 << 100.0 << 22.0 << 1.0 << true;
        // Too narrow for the controls at full height: they shrink to the width.
        QTest::newRow("70 x 40") << 70.0 << 40.0 << 14.0 << 70.0 / 80 << false;
        QTest::newRow("90 x 60") << 90.0 << 60.0 << 14.4 << 1.0 << false;
    }
    void microSizes() {
        QFETCH(double, w);
        QFETCH(double, h);
        QFETCH(double, readout);
        QFETCH(double, scale);
        QFETCH(bool, windowButtons);
        QVERIFY(std::abs(LayoutMetrics::microReadoutSize(w, h) - readout) < 1e-9);
        QCOMPARE(LayoutMetrics::microWindowButtons(w), windowButtons);
        const double natural = windowButtons ? miniNatural.width() : 80;
        QVERIFY(std::abs(LayoutMetrics::microControlsScale(w, h, natural) - scale) < 1e-9);
        // In a real micro layout the controls fit inside the window.
        MicroLayout micro(*store, true);
        micro.resize(int(w), int(h));
        micro.show();
        QVERIFY(micro.controls());
        QVERIFY(micro.controls()->width() <= int(w));
        QVERIFY(micro.controls()->height() <= std::max(int(h), 30));
    }

    void dialSizes() {
        QCOMPARE(LayoutMetrics::compactDialSize(150, 150), 122.0);
        QCOMPARE(LayoutMetrics::compactDialSize(100, 100), 120.0);
        QVERIFY(LayoutMetrics::compactWindowButtons(LayoutMetrics::compactDialSize(328, 500)));
        QVERIFY(!LayoutMetrics::compactWindowButtons(LayoutMetrics::compactDialSize(327, 500)));
        QVERIFY(std::abs(LayoutMetrics::regularDialSize(1080, 720) - 302.4) < 1e-9);
        QVERIFY(std::abs(LayoutMetrics::controlsGap(720) - 32.4) < 1e-9);
        QCOMPARE(LayoutMetrics::regularDialSize(400, 1400), 352.0);
        QCOMPARE(LayoutMetrics::regularDialSize(1600, 1300), 520.0);
        QCOMPARE(LayoutMetrics::regularDialSize(360, 560), 260.0);
        QVERIFY(std::abs(LayoutMetrics::controlsGap(560) - 25.2) < 1e-9);
        QCOMPARE(LayoutMetrics::minimumHeight(DockMode::Top), 0.0);
        QCOMPARE(LayoutMetrics::minimumHeight(DockMode::TopLeft), 40.0);
    }

    void labels_data() {
        QTest::addColumn<TimerStatus>("status");
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<QString>("label");
        QTest::newRow("idle break") << TimerStatus::Idle << Phase::Rest << "Time for a break";
        QTest::newRow("idle long") << TimerStatus::Idle << Phase::LongBreak << "Time for a break";
        QTest::newRow("idle focus") << TimerStatus::Idle << Phase::Focus << "Ready to focus";
        QTest::newRow("long break") << TimerStatus::Running << Phase::LongBreak << "Long break";
        QTest::newRow("break") << TimerStatus::Running << Phase::Rest << "Break";
        QTest::newRow("focus") << TimerStatus::Running << Phase::Focus << "Focus";
        QTest::newRow("paused long") << TimerStatus::Paused << Phase::LongBreak << "Paused";
        QTest::newRow("paused focus") << TimerStatus::Paused << Phase::Focus << "Paused";
    }
    void labels() {
        QFETCH(TimerStatus, status);
        QFETCH(Phase, phase);
        QFETCH(QString, label);
        TimerState t;
        t.status = status;
        t.phase = phase;
        QCOMPARE(DialHost::label(t), label);
    }

    void cycleFollowsSettings() {
        Settings s;
        TimerState t;
        t.completedInCycle = 2;
        const auto c = DialHost::cycle(s, t, false);
        QVERIFY(c && c->total == 4 && c->completed == 2);
        QVERIFY(!DialHost::cycle(s, t, true));
        s.longBreaksEnabled = false;
        QVERIFY(!DialHost::cycle(s, t, false));
    }

    // The root gives the whole tree the break colour in any break phase, running or not.
    void accentFollowsPhase() {
        build(QSize(1080, 720));
        const RGBA focus = store->settings().focusColor(), rest = store->settings().breakColor();
        auto* host = view->findChild<DialHost*>();
        QVERIFY(host);
        QCOMPARE(toQColor(accentOf(host->dial())), toQColor(focus));
        store->skip(); // to the break
        store->pause();
        QVERIFY(store->onBreak());
        host = view->findChild<DialHost*>();
        QCOMPARE(toQColor(accentOf(host->dial())), toQColor(rest));
        shoot(QStringLiteral("regular-paused-break"));
        store->skip();
        QVERIFY(!store->onBreak());
        QCOMPARE(toQColor(accentOf(host->dial())), toQColor(focus));
    }

    void layoutsFollowSizeAndDocking() {
        build(QSize(1080, 720));
        QCOMPARE(view->layoutKind(), MainLayout::Regular);
        auto* regular = qobject_cast<RegularLayout*>(view->layoutWidget());
        QVERIFY(regular && regular->controls() && regular->header());
        QVERIFY(std::abs(regular->dialSize() - 302.4) < 1e-9);
        // The controls hang under the dial.
        QCOMPARE(regular->controls()->y(), regular->dialHost()->geometry().bottom() + 1 +
                                               int(LayoutMetrics::controlsGap(720)));
        store->start();
        shoot(QStringLiteral("regular-running"));
        store->pause();
        shoot(QStringLiteral("regular-paused"));

        shell->setPanel(PanelView::stats);
        window->resize(300, 400);
        QTRY_COMPARE(view->layoutKind(), MainLayout::Compact);
        QVERIFY(!shell->panel()); // a small window closes the side panel
        auto* compact = qobject_cast<CompactLayout*>(view->layoutWidget());
        QVERIFY(compact);
        QCOMPARE(compact->dialSize(), 272.0);
        QVERIFY(compact->controls() && !compact->controls()->isVisible());
        QVERIFY(compact->dialHost()->dial()->cycle());
        shoot(QStringLiteral("compact"));
        compact->setHovering(true);
        QVERIFY(!compact->dialHost()->dial()->cycle()); // the pips leave while hovered
        QTRY_VERIFY(compact->controls()->isVisible());
        QTRY_COMPARE(compact->hoverAmount(), 1.0);
        shoot(QStringLiteral("compact-hover"));

        // The hover carries over into the micro layout.
        window->resize(220, 64);
        QTRY_COMPARE(view->layoutKind(), MainLayout::Micro);
        QVERIFY(view->hoveringSmall());
        auto* micro = qobject_cast<MicroLayout*>(view->layoutWidget());
        QVERIFY(micro && micro->controls()->isVisible());
        shoot(QStringLiteral("micro-hover"));
        micro->setHovering(false);
        QTRY_VERIFY(!micro->controls()->isVisible());
        QTRY_VERIFY(micro->readout()->isVisible());
        QCOMPARE(micro->readoutSize(), 22.0);
        shoot(QStringLiteral("micro"));

        dockMode = DockMode::Top;
        store->addTask(QStringLiteral("Write the quarterly report for the board"));
        store->addTask(QStringLiteral("Second"));
        store->addTask(QStringLiteral("Third"));
        window->resize(800, 48);
        QTRY_COMPARE(view->layoutKind(), MainLayout::Strip);
        auto* strip = qobject_cast<StripLayout*>(view->layoutWidget());
        QVERIFY(strip && strip->showsPriority());
        QVERIFY(strip->priorityTitle()->isVisible());
        QCOMPARE(strip->priorityMore()->text(), QStringLiteral("+2"));
        shoot(QStringLiteral("strip"));
        QCOMPARE(view->minimumHeight(), 0);
    }

    void stripHidesPriorityWhenNarrow() {
        store->addTask(QStringLiteral("Only one"));
        StripLayout strip(*store);
        strip.resize(520, 48);
        strip.show();
        QVERIFY(!strip.showsPriority());
        strip.resize(521, 48);
        QVERIFY(strip.showsPriority());
        QVERIFY(!strip.priorityMore()->isVisibleTo(&strip));
        QVERIFY(strip.priorityTitle()->text().startsWith(QStringLiteral("Only")));
    }
};

QTEST_MAIN(LayoutsTest)
#include "tst_layouts.moc"
