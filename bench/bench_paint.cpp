// What painting costs while the timer runs, offscreen (no X server, no flush to a screen).
//
// First the whole window painted at once, frame after frame: the median time to paint one whole
// frame of each layout (its own target: under 4 ms at a pixel ratio of 1).
//
// Then the frames a running window really makes: the window runs for a number of simulated
// seconds, its clock and the model's moving together in steps of 10 ms, and every frame is
// timed and sorted by what it painted: a frame of the colon (the digits row alone), of a roll,
// a sweep step (the dial), a breath step (the room), a ripple. Printed: frames a second, CPU
// milliseconds a second of running (so 10 ms/s is 1 % of a core), and the median CPU time of
// each kind of frame.
//
//   bench_paint [--dpr 2] [--seconds 20] [--frames-only] [--only LAYOUT]
//
// With BENCH_PAINT_COUNTS set, each layout also lists how many frames of each kind it made and
// what they cost together.
//
// bench/bench_instructions.sh runs the frames under callgrind for instruction counts, which do
// not depend on how busy the machine is.
#include "fakes/FakeDocking.h"
#include <account/Account.h>
#include <account/Api.h>
#include <core/LocalPrefs.h>
#include <core/PomodoroStore.h>
#include <core/Ticker.h>
#include <core/Time.h>
#include <core/UserDefaults.h>
#include <design/Accent.h>
#include <design/motion/FrameClock.h>
#include <window/ContentView.h>
#include <window/MainWindow.h>
#include <window/backdrop/Aura.h>
#include <window/dial/Dial.h>
#include <window/dial/DialHost.h>
#include <window/dial/DigitsRow.h>
#include <window/layouts/CompactLayout.h>
#include <window/layouts/MicroLayout.h>
#include <window/layouts/RegularLayout.h>
#include <window/sidebar/SidePanelState.h>

#include "ViewServices.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include <QPainter>
#include <numeric>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int frames = 300;

double seconds = 1000;

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Paints `view` once per frame of 1/60 s, with the store's quarter-second tick every 15
// frames, and returns the median paint time in ms.
double medianPaintMs(QWidget& view, PomodoroStore& store, ManualClock& clock,
                     const QRegion& region = QRegion()) {
    QImage target(view.size() * view.devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(view.devicePixelRatioF());
    std::vector<double> times;
    times.reserve(frames);
    for (int i = 0; i < frames; ++i) {
        seconds += 1.0 / 60;
        clock.advance(1000.0 / 60);
        if (i % 15 == 0)
            store.ticker()->bump(); // new digits every second roll in
        QElapsedTimer t;
        t.start();
        QPainter p(&target);
        view.render(&p, QPoint(), region);
        p.end();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

// Prints the whole-window frame and the dial frame of a laid-out view.
void report(const char* name, QWidget& root, PomodoroStore& store, ManualClock& clock) {
    std::printf("%-10s %5d x %-4d  median %.2f ms per frame (%d frames, running)\n", name,
                root.width(), root.height(), medianPaintMs(root, store, clock), frames);
    if (const Dial* dial = root.findChild<Dial*>()) {
        const QRect rect(dial->mapTo(&root, QPoint()), dial->size());
        std::printf("%-10s %5d x %-4d  median %.2f ms per frame (%d frames, dial rectangle)\n",
                    name, rect.width(), rect.height(),
                    medianPaintMs(root, store, clock, QRegion(rect)), frames);
    }
}

template <typename Layout, typename... Args>
void bench(const char* name, QSize size, PomodoroStore& store, LocalPrefs& prefs,
           ManualClock& clock, Args... args) {
    QWidget root;
    setAccent(&root, store.settings().focusColor());
    auto* layout = new Layout(store, prefs, args..., &root);
    root.resize(size);
    layout->resize(size);
    root.show();
    QApplication::processEvents();
    report(name, root, store, clock);
}

// The regular layout lives inside the main view, which it reads for the sidebar and prompts.
void benchRegular(QSize size, PomodoroStore& store, LocalPrefs& prefs, UserDefaults& defaults,
                  ManualClock& clock) {
    SidePanelState panelState(prefs);
    Api api(QUrl(QStringLiteral("https://127.0.0.1:1")), QString());
    Account account(store, api, defaults);
    QWidget root;
    auto* view =
        new ContentView(store, account, panelState, prefs, defaults, menus(), motion(), &root);
    root.resize(size);
    view->resize(size);
    root.show();
    QApplication::processEvents();
    report("regular", root, store, clock);
}

// Which widgets each frame painted.
class PaintWatch : public QObject {
public:
    std::vector<QWidget*> painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType())
            painted.push_back(static_cast<QWidget*>(watched));
        return false;
    }
};

struct Scenario {
    const char* name;
    QSize size;
    DockMode dock;
    bool quiet;
};

// Runs the window's frames for `simulated` seconds without measuring them.
void warmUp(QWidget& window, PomodoroStore& store, ManualClock& clock, double simulated) {
    for (int i = 0; i < int(simulated * 100); ++i) {
        seconds += 0.01;
        clock.advance(10);
        if (i % 25 == 0)
            store.ticker()->bump();
        FrameClock::of(&window)->tick();
        QCoreApplication::processEvents();
    }
}

// Runs the main window of `scenario` for `simulated` seconds, timing every frame. This is the
// function bench_instructions.sh counts instructions in.
__attribute__((noinline)) void simulate(QWidget& window, PomodoroStore& store, ManualClock& clock,
                                        double simulated, PaintWatch& watch, Dial* dial, Aura* aura,
                                        std::map<std::string, std::vector<double>>& kinds,
                                        double& totalCpu, int& frameCount) {
    const int steps = int(simulated * 100);
    for (int i = 0; i < steps; ++i) {
        seconds += 0.01;
        clock.advance(10);
        const int breaths = aura ? aura->steps() : 0;
        const double before = cpuMs();
        if (i % 25 == 0)
            store.ticker()->bump();
        watch.painted.clear();
        FrameClock::of(&window)->tick();
        QCoreApplication::processEvents();
        const double spent = cpuMs() - before;
        totalCpu += spent;
        if (watch.painted.empty())
            continue;
        ++frameCount;
        const auto has = [&](const char* cls) {
            return std::any_of(watch.painted.begin(), watch.painted.end(), [&](QWidget* w) {
                return std::string(w->metaObject()->className()) == cls;
            });
        };
        std::string kind;
        // The room repaints under the dial's head too: a breath step is one the glow took.
        if (aura && aura->steps() != breaths)
            kind = "breath step";
        else if (dial && !dial->ripples().empty())
            kind = "ripple frame";
        else if (has("Dial"))
            kind = "sweep step";
        else if (has("DigitsRow")) {
            bool rolling = false;
            for (int k = 0; k < 3 && dial; ++k)
                rolling |= dial->isRolling(true, k) || dial->isRolling(false, k);
            kind = rolling ? "roll frame" : "colon frame";
        } else if (has("PillReadout") || has("TimerRing"))
            kind = "pill frame";
        else
            kind = "other";
        kinds[kind].push_back(spent);
    }
}

void runFrames(const Scenario& scenario, double simulated) {
    ManualClock clock;
    UserDefaults defaults{QString()};
    LocalPrefs prefs(defaults);
    SidePanelState panelState(prefs);
    panelState.setRestored(true);
    // The tick comes from the simulation, four times a second of its time.
    PomodoroStore store(QString(), {.tickIntervalMs = 1'000'000'000});
    Api api(QUrl(QStringLiteral("https://127.0.0.1:1")), QString());
    Account account(store, api, defaults);
    FakeDocking docking;
    docking.mode = scenario.dock;
    MainWindow window(defaults);
    window.setDocking(&docking);
    window.resize(scenario.size);
    auto* view = new ContentView(store, account, panelState, prefs, defaults, menus(), motion());
    window.setContent(view);
    window.show();
    QCoreApplication::processEvents();
    store.start();
    if (scenario.quiet)
        panelState.setQuiet(true);
    // Settles the start's transitions.
    seconds += 5;
    clock.advance(5000);
    FrameClock::of(&window)->tick();
    QCoreApplication::processEvents();

    // A minute first, unmeasured, so that every digit has been drawn once into the glyph
    // cache: what is measured is the steady state of a long session.
    warmUp(window, store, clock, 61);

    PaintWatch watch;
    qApp->installEventFilter(&watch);
    Dial* dial = window.findChild<Dial*>();
    std::map<std::string, std::vector<double>> kinds;
    double totalCpu = 0;
    int frameCount = 0;
    simulate(window, store, clock, simulated, watch, dial, window.findChild<Aura*>(), kinds,
             totalCpu, frameCount);
    qApp->removeEventFilter(&watch);

    std::printf("%-22s %4g %5.1f %7.2f  ", scenario.name, window.devicePixelRatioF(),
                frameCount / simulated, totalCpu / simulated);
    for (const char* kind : {"colon frame", "roll frame", "sweep step", "breath step",
                             "ripple frame", "pill frame", "other"}) {
        const auto it = kinds.find(kind);
        if (it == kinds.end())
            std::printf("%9s", "-");
        else
            std::printf("%9.3f", median(it->second));
    }
    std::printf("\n");
    if (qEnvironmentVariableIsSet("BENCH_PAINT_COUNTS"))
        for (const auto& [kind, times] : kinds)
            std::printf("    %-14s %5zu frames, %.3f ms a second\n", kind.c_str(), times.size(),
                        std::accumulate(times.begin(), times.end(), 0.0) / simulated);
}

} // namespace

int main(int argc, char** argv) {
    QString dpr = QStringLiteral("1");
    double simulated = 20;
    bool framesOnly = false;
    QString only;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--dpr") && i + 1 < argc)
            dpr = QString::fromLocal8Bit(argv[++i]);
        else if (arg == QLatin1String("--seconds") && i + 1 < argc)
            simulated = QString::fromLocal8Bit(argv[++i]).toDouble();
        else if (arg == QLatin1String("--frames-only"))
            framesOnly = true;
        else if (arg == QLatin1String("--only") && i + 1 < argc)
            only = QString::fromLocal8Bit(argv[++i]);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", dpr.toLatin1());
    QApplication app(argc, argv);
    FrameClock::setTimeSource([] { return seconds; });

    if (!framesOnly) {
        ManualClock clock;
        PomodoroStore store{QString()};
        UserDefaults defaults{QString()};
        LocalPrefs prefs(defaults);
        store.start();
        benchRegular(QSize(1080, 720), store, prefs, defaults, clock);
        bench<CompactLayout>("compact", QSize(1080, 720), store, prefs, clock, std::ref(motion()),
                             false);
        bench<CompactLayout>("compact", QSize(220, 64), store, prefs, clock, std::ref(motion()),
                             false);
        bench<CompactLayout>("compact+h", QSize(220, 64), store, prefs, clock, std::ref(motion()),
                             true);
        bench<MicroLayout>("micro", QSize(220, 64), store, prefs, clock, false);
        bench<MicroLayout>("micro+h", QSize(220, 64), store, prefs, clock, true);
        std::printf("\n");
    }

    std::printf("Frames of a running window, %.0f simulated seconds; median CPU ms per kind of "
                "frame\n",
                simulated);
    std::printf("%-22s %4s %5s %7s  %9s%9s%9s%9s%9s%9s%9s\n", "layout", "dpr", "fr/s", "ms/s",
                "colon", "roll", "sweep", "breath", "ripple", "pill", "other");
    const Scenario scenarios[] = {
        {"regular, quiet", {1080, 720}, DockMode::None, true},
        {"regular, awake", {1080, 720}, DockMode::None, false},
        {"compact 340x340", {340, 340}, DockMode::None, false},
        {"micro 220x64", {220, 64}, DockMode::None, false},
        {"strip 1080x48", {1080, 48}, DockMode::Top, false},
    };
    for (const Scenario& scenario : scenarios)
        if (only.isEmpty() || QString::fromLatin1(scenario.name).startsWith(only))
            runFrames(scenario, simulated);
    return 0;
}
