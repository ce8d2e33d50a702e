// Renders the main window in every layout at one fixed instant, with a fixed grain, so that
// two builds can be compared picture for picture; and compares two such sets.
//
//   looks [--dpr 2] OUTDIR          writes one PNG per scene
//   looks --compare BEFORE AFTER [DIFFDIR]
//                                   prints, per picture, the largest difference of any channel
//                                   and how many pixels differ by more than one level; writes
//                                   the differences, amplified, to DIFFDIR
//
// bench/looks-compare.sh runs both for two commits.
#include "fakes/FakeDocking.h"

#include <account/Account.h>
#include <account/Api.h>
#include <app/DarkPalette.h>
#include <app/DesktopIntegration.h>
#include <app/SidePanels.h>
#include <core/LocalPrefs.h>
#include <core/PomodoroStore.h>
#include <core/Time.h>
#include <core/UserDefaults.h>
#include <design/motion/FrameClock.h>
#include <desktop/AppUpdater.h>
#include <desktop/HotkeyManager.h>
#include <desktop/SessionAlert.h>
#include <notes/HistoryList.h>
#include <notes/WorkPanel.h>
#include <window/ContentView.h>
#include <window/MainWindow.h>
#include <window/backdrop/Grain.h>
#include <window/layouts/RegularLayout.h>
#include <window/sidebar/SidePanelState.h>

#include "ViewServices.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

double animationTime = 1000;

// 2001-01-01 in ms since 1970; the glow breathes once every 9 s from it.
constexpr double breathReference = 978'307'200'000.0;

// An instant three seconds into a breath (swollen three quarters of the way), on a whole
// second of the wall clock.
double renderInstant() {
    double ms = 1'765'432'100'000.0;
    ms -= std::fmod(ms - breathReference, 9000);
    return ms + 3000;
}

QImage fixedGrain() {
    QRandomGenerator random(20'170'517);
    return Grain::make([&](int low, int high) { return int(random.bounded(low, high + 1)); });
}

// A bright, busy picture, so that the finish is seen over light as well as dark colours.
QImage picture() {
    QImage image(640, 400, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 640, 400);
    g.setColorAt(0, QColor(250, 220, 120));
    g.setColorAt(0.5, QColor(40, 140, 230));
    g.setColorAt(1, QColor(240, 240, 240));
    p.fillRect(image.rect(), g);
    return image;
}

// Earlier notes over a few days before the render instant, with Markdown, a long one that
// wraps, and completed priorities.
QList<Note> earlierNotes() {
    const double hour = 3'600'000.0;
    const double now = renderInstant();
    const auto note = [](const QString& id, double at, const QString& text) {
        return Note{id, at, at, text};
    };
    return {note(QStringLiteral("a"), now - 2 * hour,
                 QStringLiteral("# Plan\nShip **the build** and `fix` the *flaky* test")),
            note(QStringLiteral("b"), now - 5 * hour,
                 QStringLiteral("- [x] Review the pull request\n- [x] Call the printer")),
            note(QStringLiteral("c"), now - 27 * hour,
                 QStringLiteral("A longer note about the release, the notes for everyone, "
                                "and what is left to do before Friday")),
            note(QStringLiteral("d"), now - 80 * hour, QStringLiteral("- [x] Water the plants"))};
}

// The work panel with its earlier notes open, on the notes or on the completed priorities.
void showHistory(ContentView& view, SidePanelState& shell, bool done) {
    shell.show(PanelView::priorities);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    if (auto* panel = view.findChild<WorkPanel*>()) {
        panel->toggleHistory();
        panel->history()->setShowDone(done);
    }
}

struct Scene {
    const char* name;
    QSize size;
    DockMode dock = DockMode::None;
    // Runs on the store before the window is built (the timer has been started).
    std::function<void(PomodoroStore&)> timer;
    // Runs once the window shows.
    std::function<void(ContentView&, SidePanelState&)> after;
};

void render(const Scene& scene, const QString& dir, DesktopIntegration& desktop) {
    ManualClock clock(renderInstant() - 7 * 60'000.0 - 40'300);
    UserDefaults defaults{QString()};
    LocalPrefs prefs(defaults);
    SidePanelState panelState(prefs);
    panelState.setRestored(true);
    // The real side panels, over this scene's preferences.
    SidePanels sidePanels(prefs, motion(), menus(), desktop.hotkey(), desktop.alert(),
                          desktop.updater());
    PomodoroStore store{QString()};
    Api api(QUrl(QStringLiteral("https://127.0.0.1:1")), QString());
    Account account(store, api, defaults);
    store.start();
    clock.set(renderInstant() + 300); // 12:20 left of the 20 minutes
    if (scene.timer)
        scene.timer(store);
    FakeDocking docking;
    docking.mode = scene.dock;

    animationTime = 1000;
    MainWindow window(defaults);
    window.setDocking(&docking);
    window.resize(scene.size);
    auto* view = new ContentView(store, account, panelState, prefs, defaults, menus(), motion());
    view->setPanelFactory(sidePanels.factory());
    window.setContent(view);
    window.show();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    if (scene.after)
        scene.after(*view, panelState);
    // Every transition runs to its end; the colon stands a quarter into its pulse.
    animationTime = 1010.25;
    FrameClock::of(&window)->tick();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    const QImage shot = window.grab().toImage();
    const QString path = dir + QStringLiteral("/%1.png").arg(QLatin1String(scene.name));
    if (!shot.save(path))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

int renderAll(const QString& dir, DesktopIntegration& desktop) {
    QDir().mkpath(dir);
    Grain::setTile(fixedGrain());
    FrameClock::setTimeSource([] { return animationTime; });
    const QSize regular(1080, 720);
    const QSize tall(1080, 1200); // tall enough for the earlier notes under the note
    const Scene scenes[] = {
        {"regular", regular, DockMode::None, {}, {}},
        {"regular-quiet",
         regular,
         DockMode::None,
         {},
         [](ContentView&, SidePanelState& panelState) { panelState.setQuiet(true); }},
        {"regular-panel",
         regular,
         DockMode::None,
         {},
         [](ContentView&, SidePanelState& panelState) { panelState.show(PanelView::stats); }},
        {"regular-narrow-panel",
         QSize(600, 640),
         DockMode::None,
         {},
         [](ContentView&, SidePanelState& panelState) { panelState.show(PanelView::stats); }},
        {"regular-paused", regular, DockMode::None, [](PomodoroStore& s) { s.pause(); }, {}},
        {"regular-idle", regular, DockMode::None, [](PomodoroStore& s) { s.stop(); }, {}},
        {"regular-picture",
         regular,
         DockMode::None,
         {},
         [](ContentView& view, SidePanelState&) {
             if (auto* layout = qobject_cast<RegularLayout*>(view.layoutWidget()))
                 layout->setBackground(picture());
         }},
        {"regular-break",
         regular,
         DockMode::None,
         [](PomodoroStore& s) {
             s.skip();
             s.start();
         },
         {}},
        {"compact", QSize(340, 340), DockMode::None, {}, {}},
        {"compact-paused",
         QSize(340, 340),
         DockMode::None,
         [](PomodoroStore& s) { s.pause(); },
         {}},
        {"micro", QSize(220, 64), DockMode::None, {}, {}},
        {"strip",
         QSize(1080, 48),
         DockMode::Top,
         [](PomodoroStore& s) {
             s.addTask(QStringLiteral("Write the quarterly report"));
             s.addTask(QStringLiteral("Reply to the reviewers"));
         },
         {}},
        {"regular-history", tall, DockMode::None,
         [](PomodoroStore& s) { s.applySync(earlierNotes(), s.tasks(), s.log(), std::nullopt); },
         [](ContentView& view, SidePanelState& shell) { showHistory(view, shell, false); }},
        {"regular-history-done", tall, DockMode::None,
         [](PomodoroStore& s) { s.applySync(earlierNotes(), s.tasks(), s.log(), std::nullopt); },
         [](ContentView& view, SidePanelState& shell) { showHistory(view, shell, true); }},
    };
    for (const Scene& scene : scenes)
        render(scene, dir, desktop);
    FrameClock::setTimeSource({});
    return 0;
}

int compare(const QString& before, const QString& after, const QString& diffDir) {
    if (!diffDir.isEmpty())
        QDir().mkpath(diffDir);
    int worst = 0;
    const QStringList names =
        QDir(before).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    if (names.isEmpty()) {
        std::fprintf(stderr, "no pictures in %s\n", qPrintable(before));
        return 2;
    }
    std::printf("%-28s %9s %9s %9s\n", "picture", "max diff", "> 1 level", "> 0");
    for (const QString& name : names) {
        const QImage a =
            QImage(before + QLatin1Char('/') + name).convertToFormat(QImage::Format_RGB32);
        const QImage b =
            QImage(after + QLatin1Char('/') + name).convertToFormat(QImage::Format_RGB32);
        if (a.size() != b.size()) {
            std::printf("%-28s size %dx%d against %dx%d\n", qPrintable(name), a.width(), a.height(),
                        b.width(), b.height());
            worst = 255;
            continue;
        }
        QImage diff(a.size(), QImage::Format_RGB32);
        int most = 0;
        qint64 overOne = 0, overZero = 0;
        for (int y = 0; y < a.height(); ++y) {
            const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
            const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
            auto* ld = reinterpret_cast<QRgb*>(diff.scanLine(y));
            for (int x = 0; x < a.width(); ++x) {
                const int d = std::max({std::abs(qRed(la[x]) - qRed(lb[x])),
                                        std::abs(qGreen(la[x]) - qGreen(lb[x])),
                                        std::abs(qBlue(la[x]) - qBlue(lb[x]))});
                most = std::max(most, d);
                overOne += d > 1;
                overZero += d > 0;
                const int shown = std::min(255, d * 40);
                ld[x] = qRgb(shown, d > 1 ? shown : 0, 0);
            }
        }
        worst = std::max(worst, most);
        std::printf("%-28s %9d %9lld %9lld\n", qPrintable(name), most, overOne, overZero);
        if (!diffDir.isEmpty())
            diff.save(diffDir + QLatin1Char('/') + name);
    }
    return worst > 1 ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (args.value(0) == QStringLiteral("--compare") && args.size() >= 3) {
        QCoreApplication app(argc, argv);
        return compare(args[1], args[2], args.value(3));
    }
    QString dpr = QStringLiteral("1");
    if (args.value(0) == QStringLiteral("--dpr") && args.size() >= 2) {
        dpr = args[1];
        args.remove(0, 2);
    }
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: looks [--dpr N] OUTDIR | looks --compare BEFORE AFTER "
                             "[DIFFDIR]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", dpr.toLatin1());
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "1");
    QApplication app(argc, argv);
    // Styled as the program styles itself.
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setPalette(darkPalette());
    // The desktop parts the settings panel reaches (hot key, alert, updater), over
    // preferences of their own.
    UserDefaults defaults{QString()};
    LocalPrefs prefs(defaults);
    DesktopIntegration desktop(prefs);
    return renderAll(args[0], desktop);
}
