/*
 * Checks how the main window gets its size and place: switching between two preset sizes, opening
 * at a remembered or centred frame, saving that frame, and changing style when docked or undocked.
 * Pure geometry functions are tested with data tables, while the rest drives a real MainWindow
 * with a FakeDocking that sets the dock mode and counts calls. Settings pass through a
 * UserDefaults store with LocalPrefs on top, both rebuilt for each run. The window that
 * WindowPreset acts on is static state shared between tests, so a test records its own window
 * before toggling. Work done on a later event loop turn is awaited with the QTRY macros, and plain
 * checks follow once it has shown.
 */
#include "fakes/FakeDocking.h"
#include <core/LocalPrefs.h>
#include <core/UserDefaults.h>
#include <window/MainWindow.h>
#include <window/chrome/OpeningFrame.h>
#include <window/chrome/WindowButton.h>
#include <window/chrome/WindowConfigurator.h>
#include <window/chrome/WindowPreset.h>

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <optional>

using OptRect = std::optional<QRectF>;
// Lets a data table carry an optional rectangle; an empty one means there is no screen to clamp
// to.
Q_DECLARE_METATYPE(OptRect)
using OptFrame = std::optional<QRect>;
// Here an empty value means no frame was remembered, as on a first start.
Q_DECLARE_METATYPE(OptFrame)

namespace {
// Frame changes are written soon after the window stops moving.
constexpr MainWindow::Timing quickSave{.frameSaveDelayMs = 5};
} // namespace

// QTest runs the private slots as tests; a slot whose name ends in _data fills the table for the
// slot of the same name.
class WindowPresetTest : public QObject {
    Q_OBJECT
    UserDefaults* defaults = nullptr;
    LocalPrefs* prefs = nullptr;

private Q_SLOTS:
    // QTest calls this before each test function and again for each data row, so settings written
    // by one row don't reach the next.
    void init() {
        defaults = new UserDefaults(QString());
        prefs = new LocalPrefs(*defaults);
    }
    // Runs even when a failed check returned early from the test, which is why the objects are
    // freed here and not in the tests. prefs was built on defaults, so it goes first.
    void cleanup() {
        delete prefs;
        delete defaults;
    }

    void toggleTarget_data() {
        QTest::addColumn<QSizeF>("current");
        QTest::addColumn<QSizeF>("expanded");
        QTest::addColumn<QSizeF>("compact");
        QTest::addColumn<QSizeF>("target");
        const QSizeF e(1080, 720), c(220, 64);
        QTest::newRow("expanded goes compact") << e << e << c << c;
        QTest::newRow("compact goes expanded") << c << e << c << e;
        // Distance is the width difference plus the height difference: 180 + 520 = 700 to expanded
        // against 680 + 136 = 816 to compact. The target is the preset that is farther away.
        QTest::newRow("900x200 nearer expanded") << QSizeF(900, 200) << e << c << c;
        // 680 + 420 = 1100 to expanded against 180 + 236 = 416 to compact, so the window expands.
        QTest::newRow("400x300 nearer compact") << QSizeF(400, 300) << e << c << e;
        // |650-1080|+|392-720| = 758 = |650-220|+|392-64|
        QTest::newRow("equal distance goes compact") << QSizeF(650, 392) << e << c << c;
        // A compact preset of 50 x 20 is raised to 90 x 40, the smallest compact size.
        QTest::newRow("compact floor")
            << QSizeF(1080, 720) << e << QSizeF(50, 20) << QSizeF(90, 40);
        // Each side has its own floor: the width of 100 is raised to 160, while the height of 900
        // stays.
        QTest::newRow("expanded floor")
            << QSizeF(90, 40) << QSizeF(100, 900) << c << QSizeF(160, 900);
    }
    void toggleTarget() {
        QFETCH(QSizeF, current);
        QFETCH(QSizeF, expanded);
        QFETCH(QSizeF, compact);
        QFETCH(QSizeF, target);
        // The sizes go through the preferences and back out of expandedSize and compactSize, so
        // the floors are applied before toggleTarget compares anything.
        prefs->setExpandedPresetWidth(expanded.width());
        prefs->setExpandedPresetHeight(expanded.height());
        prefs->setCompactPresetWidth(compact.width());
        prefs->setCompactPresetHeight(compact.height());
        QCOMPARE(WindowPreset::toggleTarget(current, WindowPreset::expandedSize(*prefs),
                                            WindowPreset::compactSize(*prefs)),
                 target);
    }

    void resizedFrame_data() {
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<OptRect>("visible");
        QTest::addColumn<QRectF>("expected");
        const OptRect screen = QRectF(0, 30, 1920, 1050); // a panel at the top
        // The right edge is 1700 + 220 = 1920 and the bottom 1016 + 64 = 1080; subtracting the new
        // size gives 840 and 360.
        QTest::newRow("keeps bottom-right corner")
            << QRectF(1700, 1016, 220, 64) << QSizeF(1080, 720) << screen
            << QRectF(840, 360, 1080, 720);
        // Keeping the corner at (320, 104) would put the origin at (-760, -616), so it is clamped
        // to the screen's top left, (0, 30).
        QTest::newRow("near the top moves down")
            << QRectF(100, 40, 220, 64) << QSizeF(1080, 720) << screen << QRectF(0, 30, 1080, 720);
        QTest::newRow("shrinks toward bottom-right")
            << QRectF(100, 100, 1080, 720) << QSizeF(220, 64) << screen
            << QRectF(960, 756, 220, 64);
        // When the size doesn't fit, the left edge is held at 0 and the bottom at 1080, so the top
        // is 1080 - 1200 = -120, above the screen.
        QTest::newRow("too big aligns left and bottom")
            << QRectF(0, 30, 200, 200) << QSizeF(2500, 1200) << screen
            << QRectF(0, -120, 2500, 1200);
        // The position is clamped even when the size doesn't change: 1920 - 220 = 1700.
        QTest::newRow("off the right edge comes back")
            << QRectF(1900, 500, 220, 64) << QSizeF(220, 64) << screen
            << QRectF(1700, 500, 220, 64);
        // With the corner at (230, 74), the origin is 230 - 1080 = -850 and 74 - 720 = -646, and
        // nothing pulls it back.
        QTest::newRow("no screen: unclamped") << QRectF(10, 10, 220, 64) << QSizeF(1080, 720)
                                              << OptRect() << QRectF(-850, -646, 1080, 720);
    }
    void resizedFrame() {
        QFETCH(QRectF, frame);
        QFETCH(QSizeF, size);
        QFETCH(OptRect, visible);
        QFETCH(QRectF, expected);
        QCOMPARE(WindowPreset::resizedFrame(frame, size, visible), expected);
    }

    void toggleAndExpandResizeTheRecordedWindow() {
        WindowPreset::setWindow(nullptr);
        WindowPreset::toggle(*prefs); // nothing recorded: nothing happens
        MainWindow window(*defaults, quickSave);
        window.setGeometry(100, 100, 220, 64);
        WindowPreset::setWindow(&window);
        // No preset sizes are written in this test, so it depends on the ones the preferences
        // supply by themselves: 1080 x 720 and 220 x 64.
        WindowPreset::expand(*prefs);
        // The expected frame is computed from the real work area, so the check doesn't depend on
        // the screen of the machine running it.
        const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
        const QRectF want =
            WindowPreset::resizedFrame(QRectF(100, 100, 220, 64), QSizeF(1080, 720), QRectF(avail));
        QCOMPARE(QRectF(window.geometry()), want);
        WindowPreset::toggle(*prefs);
        QCOMPARE(window.size(), QSize(220, 64));
    }

    void dockedUndocksInsteadOfResizing() {
        FakeDocking docking;
        docking.mode = DockMode::TopLeft;
        MainWindow window(*defaults, quickSave);
        window.setDocking(&docking);
        window.setGeometry(0, 0, 220, 64);
        WindowPreset::setWindow(&window);
        WindowPreset::toggle(*prefs);
        WindowPreset::expand(*prefs);
        // Toggle and expand both end in an undock while a dock mode is set, and the window's size
        // is left alone.
        QCOMPARE(docking.undocks, 2);
        QCOMPARE(window.size(), QSize(220, 64));
    }

    void configuratorStylesOnNextTurn() {
        FakeDocking docking;
        MainWindow window(*defaults, quickSave);
        window.setDocking(&docking);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        WindowConfigurator configurator(&window);
        // Taken before the first update, so the later check can tell that styling a window that
        // was never docked left its maximum untouched.
        const QSize platformMax = window.maximumSize();

        configurator.update(true, true, false);
        QVERIFY(!window.buttonsHidden()); // not before the next turn
        QTRY_VERIFY(window.buttonsHidden());
        QVERIFY(window.isVisible());
        QVERIFY(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(WindowPreset::window(), &window);
        QCOMPARE(docking.initialDocks, 1);
        QCOMPARE(window.maximumSize(), platformMax); // a fresh start keeps the limits
        QCOMPARE(window.frameAutosaveName(), WindowConfigurator::autosaveName);
        QVERIFY(window.movableByBackground());

        // Docked: fixed size, no grips, not movable.
        docking.mode = DockMode::Right;
        // The size must be set before the update: docked styling freezes the window at its current
        // size, making minimum and maximum both 300 x 500.
        window.resize(300, 500);
        configurator.update(false, false, true);
        QTRY_VERIFY(!window.buttonsHidden());
        QVERIFY(!window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(window.minimumSize(), QSize(300, 500));
        QCOMPARE(window.maximumSize(), QSize(300, 500));
        QVERIFY(!window.resizable());
        QVERIFY(!window.movableByBackground());

        // Undocked again: the limits come back.
        docking.mode = DockMode::None;
        configurator.update(false, false, false);
        QTRY_COMPARE(window.maximumSize(), WindowConfigurator::undockedMaximum);
        QCOMPARE(window.minimumSize(), WindowConfigurator::undockedMinimum);
        QVERIFY(window.movableByBackground());
    }

    void frameAutosaveRoundTrip() {
        const QString key = WindowConfigurator::autosaveName;
        {
            MainWindow window(*defaults, quickSave);
            // The name must be set before the move, as it is the key the frame is stored under.
            window.setFrameAutosaveName(key);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.setGeometry(20, 30, 400, 500);
            QTRY_COMPARE(defaults->string(key).value_or(QString()),
                         QStringLiteral("20 30 400 500"));
        }
        // The first window is already destroyed, so the frame can only come from defaults. The new
        // window has its default size until it is given the name, which restores the frame at
        // once.
        MainWindow again(*defaults, quickSave);
        QCOMPARE(again.size(), MainWindow::defaultSize);
        again.setFrameAutosaveName(key);
        QCOMPARE(again.geometry(), QRect(20, 30, 400, 500));
    }

    // The frame the window opens at, inside the work area: the screens less their panels.
    void openingFrame_data() {
        QTest::addColumn<OptFrame>("remembered");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QList<QRect>>("areas");
        QTest::addColumn<QRect>("pointerArea");
        QTest::addColumn<QRect>("frame");
        const QRect full(0, 0, 1920, 1080);
        const QRect bottomPanel(0, 0, 1280, 620);
        const QRect topPanel(0, 30, 1280, 690);
        const QRect second(1920, 0, 1280, 1024);
        const OptFrame none;
        QTest::newRow("first start, centred")
            << none << QSize() << QList{full} << full << QRect(420, 180, 1080, 720);
        // Centred across, (1280 - 1080) / 2 = 100, with the height cut from 720 to the 620
        // available.
        QTest::newRow("first start, short work area")
            << none << QSize() << QList{bottomPanel} << bottomPanel << QRect(100, 0, 1080, 620);
        QTest::newRow("first start, pointer on the second screen")
            << none << QSize() << QList{full, second} << second << QRect(2020, 152, 1080, 720);
        // The content's minimum wins over the area: the height is cut to 620, then raised to 700,
        // and the window runs past the bottom edge.
        QTest::newRow("first start, content larger than the area")
            << none << QSize(600, 700) << QList{bottomPanel} << bottomPanel
            << QRect(100, 0, 1080, 700);
        QTest::newRow("first start, no screen")
            << none << QSize() << QList<QRect>{} << QRect() << QRect(0, 0, 1080, 720);
        QTest::newRow("remembered, inside") << OptFrame(QRect(100, 100, 800, 600)) << QSize()
                                            << QList{full} << full << QRect(100, 100, 800, 600);
        // The bottom would be at 200 + 600 = 800, so the frame moves up to 620 - 600 = 20 and
        // keeps its size.
        QTest::newRow("remembered, under a bottom panel")
            << OptFrame(QRect(50, 200, 800, 600)) << QSize() << QList{bottomPanel} << bottomPanel
            << QRect(50, 20, 800, 600);
        QTest::newRow("remembered, under a top panel")
            << OptFrame(QRect(100, 0, 800, 600)) << QSize() << QList{topPanel} << topPanel
            << QRect(100, 30, 800, 600);
        QTest::newRow("remembered, taller than the area")
            << OptFrame(QRect(50, 200, 800, 900)) << QSize() << QList{bottomPanel} << bottomPanel
            << QRect(50, 0, 800, 620);
        QTest::newRow("remembered, past the left edge")
            << OptFrame(QRect(-300, 100, 800, 600)) << QSize() << QList{topPanel} << topPanel
            << QRect(0, 100, 800, 600);
        // 120 pixels of the width lie on the first screen and 680 on the second, so the second is
        // chosen although the pointer is on the first.
        QTest::newRow("remembered, mostly on the second screen")
            << OptFrame(QRect(1800, 100, 800, 600)) << QSize() << QList{full, second} << full
            << QRect(1920, 100, 800, 600);
        // The frame touches no area, so its size is kept and it is centred where the pointer is:
        // (1920 - 800) / 2 = 560 and (1080 - 600) / 2 = 240.
        QTest::newRow("remembered, on a screen that is gone")
            << OptFrame(QRect(3300, 100, 800, 600)) << QSize() << QList{full} << full
            << QRect(560, 240, 800, 600);
    }
    void openingFrame() {
        QFETCH(OptFrame, remembered);
        QFETCH(QSize, minimum);
        QFETCH(QList<QRect>, areas);
        QFETCH(QRect, pointerArea);
        QFETCH(QRect, frame);
        // A default QSize is -1 x -1, so expandedTo turns a row without a minimum into 0 x 0.
        QCOMPARE(OpeningFrame::place(remembered, QSize(1080, 720), minimum.expandedTo({0, 0}),
                                     areas, pointerArea),
                 frame);
    }

    void savedFrameText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("usable");
        QTest::newRow("plain") << "1 2 300 400" << true;
        QTest::newRow("fractions") << "1.5 2 300.4 400" << true;
        QTest::newRow("three numbers") << "1 2 300" << false;
        QTest::newRow("zero width") << "1 2 0 400" << false;
        QTest::newRow("nan") << "nan 2 300 400" << false;
        // A valid number, but far beyond what an int coordinate can hold, so the whole text is
        // refused.
        QTest::newRow("huge") << "1 2 1e12 400" << false;
        QTest::newRow("words") << "a b c d" << false;
    }
    void savedFrameText() {
        QFETCH(QString, text);
        QFETCH(bool, usable);
        QCOMPARE(MainWindow::parseFrame(text).has_value(), usable);
    }

    // The window may be made as small as its content allows, from the start on, and follows
    // the content's limit; a docked window keeps the fixed size docking gave it.
    void minimumFollowsTheContent() {
        MainWindow window(*defaults, quickSave);
        auto* content = new QWidget;
        content->setMinimumSize(90, 40);
        window.setContent(content);
        QCOMPARE(window.minimumSize(), QSize(90, 40));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        content->setMinimumSize(90, 0);
        QTRY_COMPARE(window.minimumSize(), QSize(90, 0));

        // Resizing is turned off first, so that the content's limit no longer overrides the fixed
        // size set next.
        window.setResizable(false);
        window.setFixedSize(300, 48);
        content->setMinimumSize(90, 40);
        // Gives the content's changed minimum a chance to reach the window; without this turn the
        // check could pass before anything had been delivered.
        QCoreApplication::processEvents();
        QCOMPARE(window.minimumSize(), QSize(300, 48));
        // setFixedSize also set the maximum to 300 x 48, so that is lifted before resizing is
        // allowed again and the content's minimum returns.
        window.setMaximumSize(WindowConfigurator::undockedMaximum);
        window.setResizable(true);
        QCOMPARE(window.minimumSize(), QSize(90, 40));
    }

    void closeButtonHides() {
        MainWindow window(*defaults, quickSave);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(window.button(0), Qt::LeftButton);
        QVERIFY(!window.isVisible());
        QVERIFY(window.button(0)->pos() == QPoint(22, 29));
        QVERIFY(window.button(2)->pos() == QPoint(62, 29));
        // QPixmap::save doesn't create folders, so the path is made first. grab can render the
        // window although it is hidden by now.
        QDir().mkpath(QDir::currentPath() + QStringLiteral("/screenshots"));
        window.resize(400, 300);
        window.grab().save(QDir::currentPath() + QStringLiteral("/screenshots/mainwindow.png"));
    }
};

// The Q_OBJECT class is defined in a source file, not a header, so its moc output has to be
// included below.
QTEST_MAIN(WindowPresetTest)
#include "tst_windowpreset.moc"
