// Renders the main view's layouts offscreen while the timer runs, frame after frame, and
// prints the median time to paint one whole frame. Target: under 4 ms at device pixel ratio 1.
// Every layout is built whole: dial, controls, pill, glow, finish and header.
#include <Accent.h>
#include <Account.h>
#include <Api.h>
#include <CompactLayout.h>
#include <ContentView.h>
#include <Dial.h>
#include <FrameClock.h>
#include <MacPrefs.h>
#include <MicroLayout.h>
#include <PomodoroStore.h>
#include <RegularLayout.h>
#include <Shell.h>
#include <Time.h>
#include <UserDefaults.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int frames = 300;

double seconds = 1000;

// Paints `view` once per frame of 1/60 s, with the store's quarter-second tick every 15
// frames, and returns the median paint time in ms.
double medianPaintMs(QWidget& view, PomodoroStore& store, ManualClock& clock,
                     const QRegion& region = QRegion()) {
    QImage target(view.size(), QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(1);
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
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Prints the whole-window frame and the dial frame of a laid-out view.
void report(const char* name, QWidget& root, PomodoroStore& store, ManualClock& clock) {
    std::printf("%-10s %5d x %-4d  median %.2f ms per frame (%d frames, running)\n", name,
                root.width(), root.height(), medianPaintMs(root, store, clock), frames);
    // While running, what repaints at animation rate is the dial's rectangle (with whatever
    // lies beneath it); the whole window only for the slow breathing of the glow.
    if (const Dial* dial = root.findChild<Dial*>()) {
        const QRect rect(dial->mapTo(&root, QPoint()), dial->size());
        std::printf("%-10s %5d x %-4d  median %.2f ms per frame (%d frames, dial rectangle)\n",
                    name, rect.width(), rect.height(),
                    medianPaintMs(root, store, clock, QRegion(rect)), frames);
    }
}

template <typename Layout, typename... Args>
void bench(const char* name, QSize size, PomodoroStore& store, MacPrefs& prefs, ManualClock& clock,
           Args... args) {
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
void benchRegular(QSize size, PomodoroStore& store, MacPrefs& prefs, UserDefaults& defaults,
                  ManualClock& clock) {
    Shell shell(prefs);
    Api api(QUrl(QStringLiteral("https://127.0.0.1:1")), QString());
    Account account(store, api, defaults);
    QWidget root;
    auto* view = new ContentView(store, account, shell, prefs, defaults, &root);
    root.resize(size);
    view->resize(size);
    root.show();
    QApplication::processEvents();
    report("regular", root, store, clock);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FrameClock::setTimeSource([] { return seconds; });
    ManualClock clock;
    PomodoroStore store{QString()};
    UserDefaults defaults{QString()};
    MacPrefs prefs(defaults);
    store.start();
    benchRegular(QSize(1080, 720), store, prefs, defaults, clock);
    bench<CompactLayout>("compact", QSize(1080, 720), store, prefs, clock, false);
    bench<CompactLayout>("compact", QSize(220, 64), store, prefs, clock, false);
    bench<CompactLayout>("compact+h", QSize(220, 64), store, prefs, clock, true);
    bench<MicroLayout>("micro", QSize(220, 64), store, prefs, clock, false);
    bench<MicroLayout>("micro+h", QSize(220, 64), store, prefs, clock, true);
    return 0;
}
