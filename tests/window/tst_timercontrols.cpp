/*
 * Checks the timer's control rows, the single play button and the pill readout by sending them
 * hand-made mouse events and stepping a fake animation time. Control runs both ways: calls on the
 * store change what the widgets show, and clicks on the widgets change the store or the
 * preferences. Assertions read widget state, geometry and tooltips, and in the drawing tests the
 * pixels of a shot sheet. Fades and scalings are read after stepping `time`, so a test picks the
 * exact moment at which it looks. The store, preferences and clocks are built anew around each
 * test.
 */
#include "Sheet.h"

#include <core/LocalPrefs.h>
#include <core/PomodoroStore.h>
#include <core/Time.h>
#include <core/UserDefaults.h>
#include <design/Accent.h>
#include <design/kit/Tip.h>
#include <window/controls/GhostButton.h>
#include <window/controls/MiniButton.h>
#include <window/controls/MiniControls.h>
#include <window/controls/PlayButton.h>
#include <window/controls/TimerControls.h>
#include <window/dial/PillReadout.h>

#include <QEnterEvent>
#include <QMouseEvent>

#include <memory>

namespace {

// The event goes straight to `w` rather than to whatever lies under the pointer, and its handler
// has run when this returns. Whether the point counts as inside is therefore the widget's own
// decision, which playButtonFeedback relies on.
void enter(QWidget* w, QPointF at) {
    QEnterEvent event(at, w->mapTo(w->window(), at), w->mapToGlobal(at));
    QCoreApplication::sendEvent(w, &event);
}
void leave(QWidget* w) {
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(w, &event);
}
void hoverCentre(QWidget* w) {
    enter(w, QPointF(w->width() / 2.0, w->height() / 2.0));
}
void press(QWidget* w, QPointF at) {
    QMouseEvent event(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}
// Qt's `buttons` argument is the state after the event: the left button is still held in a press,
// but no longer in a release, hence NoButton here.
void release(QWidget* w, QPointF at) {
    QMouseEvent event(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}
// Enters first, so the widget is hovered when pressed as under a real pointer. No leave follows:
// the widget stays hovered afterwards, which matters to later checks of scale or colour.
void clickAt(QWidget* w, QPointF at) {
    enter(w, at);
    press(w, at);
    release(w, at);
}
// Aims at the middle of the whole widget. A PlayButton is clicked at the middle of its face
// instead, as the widget also has room for the glow, which takes no presses.
void clickCentre(QWidget* w) {
    clickAt(w, QPointF(w->width() / 2.0, w->height() / 2.0));
}

constexpr RGBA breakAccent = RGBA::fromRgb(0x59CCA6);

} // namespace

class TimerControlsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<ManualClock> clock;
    std::unique_ptr<FakeTime> time;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<LocalPrefs> prefs;
    std::unique_ptr<PomodoroStore> store;

private Q_SLOTS:
    // QtTest calls this before each test function and again before each data row, so all eight
    // rows of `actions` begin with an idle timer and no row sees another's changes.
    void init() {
        clock = std::make_unique<ManualClock>();
        time = std::make_unique<FakeTime>();
        defaults = std::make_unique<UserDefaults>(QString());
        prefs = std::make_unique<LocalPrefs>(*defaults);
        store = std::make_unique<PomodoroStore>(QString());
    }
    // Takes things down in the reverse of the order `init` builds them, so `prefs`, made from
    // `*defaults`, goes before `defaults`. Keep the two in step when adding a member.
    void cleanup() {
        store.reset();
        prefs.reset();
        defaults.reset();
        time.reset();
        clock.reset();
    }

    // The rows for 39 and 40 pin both sides of the step between the styles: glyph and gap jump
    // from 13 and 15 to 24 and 6. The row for 68 shows that the large values stay fixed as the
    // button grows.
    void playButtonStyling_data() {
        QTest::addColumn<double>("size");
        QTest::addColumn<bool>("small");
        QTest::addColumn<double>("glyph");
        QTest::addColumn<double>("gap");
        QTest::newRow("39 is small") << 39.0 << true << 13.0 << 15.0;
        QTest::newRow("40 is large") << 40.0 << false << 24.0 << 6.0;
        QTest::newRow("68") << 68.0 << false << 24.0 << 6.0;
    }
    void playButtonStyling() {
        QFETCH(double, size);
        QFETCH(bool, small);
        QFETCH(double, glyph);
        QFETCH(double, gap);
        Sheet sheet({200, 200});
        auto* play = new PlayButton(false, size, {}, &sheet);
        play->move(20, 20);
        QCOMPARE(play->isSmall(), small);
        QCOMPARE(play->glyphSize(), glyph);
        QCOMPARE(play->tipGap(), gap);
        QCOMPARE(play->minimumSizeHint(), QSize(int(size), int(size)));
        QCOMPARE(play->faceRect().size(), QSizeF(size, size));
        // The tooltip sits at its gap below the face, not below the glow's room.
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        // The tooltip is looked up by the button's `tipAnchor()`, not by the button itself.
        Tip* tip = Tip::of(play->tipAnchor());
        QVERIFY(tip);
        QCOMPARE(tip->text(), QStringLiteral("Start"));
        // `faceRect()` is in the button's own coordinates. Adding the button's position brings it
        // into the sheet's, where the bubble is compared: at size 68 its top must lie 6 below the
        // face's bottom edge.
        const QRectF face = play->faceRect().translated(play->pos());
        QCOMPARE(tip->bubbleFrame().top(), face.bottom() + gap);
        QCOMPARE(tip->bubbleFrame().center().x(), face.center().x());
    }

    // Hover grows the face to 1.05 with the standard ease; a press shrinks it to 0.95 within
    // 0.08 s; only the face takes presses, not the glow around it.
    void playButtonFeedback() {
        Sheet sheet({200, 200});
        int clicks = 0;
        auto* play = new PlayButton(
            false, 68, [&] { ++clicks; }, &sheet);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        const QPointF centre = play->faceRect().center();
        enter(play, centre);
        QVERIFY(play->isHovered());
        // Longer than the hover ease, so the end value can be compared exactly.
        time->advance(0.3);
        QCOMPARE(play->faceScale(), 1.05);
        press(play, centre);
        // Just past the 0.08 s of the press, so a slower shrink would fail here.
        time->advance(0.081);
        QCOMPARE(play->faceScale(), 0.95);
        release(play, centre);
        QCOMPARE(clicks, 1);
        // The pointer is still over the face after the release, so the face grows back to the
        // hovered 1.05 and not to 1.
        time->advance(0.3);
        QCOMPARE(play->faceScale(), 1.05);

        // Clears the hover first. Without this, `isHovered()` could still be true from the earlier
        // entry and would say nothing of the point in the glow's room.
        leave(play);
        enter(play, QPointF(2, 2)); // in the glow's room
        QVERIFY(!play->isHovered());
        press(play, QPointF(2, 2));
        release(play, QPointF(2, 2));
        QCOMPARE(clicks, 1);
    }

    // Idle: only the play button can be seen; the ghost buttons keep their place but take
    // no clicks or tooltips. They fade in after 0.06 s over 0.3 s and out at once.
    void timerControlsVisibility() {
        Sheet sheet({320, 200});
        auto* controls = new TimerControls(*store, &sheet);
        controls->move(16, 20);
        // The width is two groups of 92, two gaps of 18 and the face: 2 * 92 + 2 * 18 + 68 = 288.
        // It is full while idle too, since the unseen buttons keep their places.
        QCOMPARE(controls->minimumSizeHint(), QSize(288, 68));
        QCOMPARE(controls->sizeHint().width(), 288);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        // Taken while idle, to be compared once the buttons have faded in.
        const QPoint stopAt = controls->stopButton()->pos();
        const QPoint addAt = controls->addButton()->pos();
        const QPoint playAt = controls->playButton()->pos();
        for (GhostButton* ghost :
             {controls->stopButton(), controls->skipButton(), controls->addButton()}) {
            QVERIFY(!ghost->isShownButton());
            QCOMPARE(ghost->shownLevel(), 0.0);
            QVERIFY(ghost->testAttribute(Qt::WA_TransparentForMouseEvents));
            QVERIFY(!Tip::of(ghost)->isEnabled());
            QCOMPARE(ghost->height(), 36);
            QVERIFY(ghost->width() >= 36);
        }
        QCOMPARE(controls->stopButton()->width(), 36);
        QCOMPARE(controls->skipButton()->width(), 36);
        QCOMPARE(Tip::of(controls->playButton()->tipAnchor())->text(), QStringLiteral("Start"));

        store->start();
        QCOMPARE(Tip::of(controls->playButton()->tipAnchor())->text(), QStringLiteral("Pause"));
        // Still within the 0.06 s delay. The next step makes 0.2 s in all, which is 0.14 s into
        // the fade of 0.3 s, and the last makes 0.4 s, past its end at 0.36 s.
        time->advance(0.05);
        QCOMPARE(controls->skipButton()->shownLevel(), 0.0);
        time->advance(0.15);
        const double halfway = controls->skipButton()->shownLevel();
        QVERIFY(halfway > 0 && halfway < 1);
        time->advance(0.2);
        QCOMPARE(controls->skipButton()->shownLevel(), 1.0);
        QVERIFY(!controls->skipButton()->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(Tip::of(controls->skipButton())->isEnabled());
        // Nothing moved.
        QCOMPARE(controls->stopButton()->pos(), stopAt);
        QCOMPARE(controls->addButton()->pos(), addAt);
        QCOMPARE(controls->playButton()->pos(), playAt);
        // The row: 92 wide groups 18 from the 68-point face.
        const QRectF row = controls->rowRect();
        const QRectF face =
            controls->playButton()->faceRect().translated(controls->playButton()->pos());
        QCOMPARE(face.left() - row.left(), 110.0);
        // The geometry is turned into a QRectF because `QRect::right()` gives x + width - 1, one
        // short of the true edge. The stop button thus ends exactly where the left group does.
        QCOMPARE(QRectF(controls->stopButton()->geometry()).right(), row.left() + 92);
        // Left group, gap, face and gap come before the skip button: 92 + 18 + 68 + 18 = 196.
        QCOMPARE(double(controls->skipButton()->x()), row.left() + 196);
        QCOMPARE(controls->addButton()->x(), controls->skipButton()->x() + 36 + 10);

        store->pause();
        QCOMPARE(Tip::of(controls->playButton()->tipAnchor())->text(), QStringLiteral("Start"));
        QVERIFY(controls->stopButton()->isShownButton());

        // A tenth of a second after stopping, the buttons are still partly drawn but already let
        // the mouse through: input follows the state at once, while the picture trails behind.
        store->stop();
        time->advance(0.1);
        const double fading = controls->stopButton()->shownLevel();
        QVERIFY(fading < 1 && fading > 0);
        QVERIFY(controls->stopButton()->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    void actions_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("mini");
        // Makes eight rows, each button in both layouts, with names such as "stop" and "mini
        // stop".
        for (bool mini : {false, true}) {
            const char* row = mini ? "mini " : "";
            for (const char* b : {"play", "stop", "skip", "add"})
                QTest::newRow(qPrintable(QString::fromLatin1(row) + QLatin1String(b)))
                    << QString::fromLatin1(b) << mini;
        }
    }
    // Each button runs its store operation (the timer is running when clicked).
    void actions() {
        QFETCH(QString, button);
        QFETCH(bool, mini);
        Sheet sheet({360, 200});
        // Just one of these two is created and the other stays null, so each later use has to
        // choose by `mini`.
        TimerControls* full = nullptr;
        MiniControls* small = nullptr;
        if (mini)
            small = new MiniControls(*store, *prefs, true, 15, &sheet);
        else
            full = new TimerControls(*store, &sheet);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        store->start();
        // Lets the fade of the ghost buttons finish, so that they are fully shown when clicked.
        time->advance(1);
        const TimerState before = store->timer();
        QWidget* target = nullptr;
        // The play buttons of both layouts share a type. For the others one side is cast to
        // QWidget, to give the conditional a type both pointers convert to.
        if (button == QLatin1String("play"))
            target = mini ? small->playButton() : full->playButton();
        else if (button == QLatin1String("stop"))
            target = mini ? static_cast<QWidget*>(small->stopButton()) : full->stopButton();
        else if (button == QLatin1String("skip"))
            target = mini ? static_cast<QWidget*>(small->skipButton()) : full->skipButton();
        else
            target = mini ? static_cast<QWidget*>(small->addButton()) : full->addButton();
        if (auto* play = qobject_cast<PlayButton*>(target))
            clickAt(play, play->faceRect().center());
        else
            clickCentre(target);
        const TimerState after = store->timer();
        if (button == QLatin1String("play")) {
            QCOMPARE(after.status, TimerStatus::Paused);
        } else if (button == QLatin1String("stop")) {
            QCOMPARE(after.status, TimerStatus::Idle);
            QCOMPARE(after.phase, Phase::Focus);
        } else if (button == QLatin1String("skip")) {
            QCOMPARE(after.phase, Phase::Rest);
        } else {
            // Five minutes are 300'000 ms. They are added to the phase's duration, which is
            // compared with the state taken just before the click.
            QCOMPARE(after.durationMs, before.durationMs + 300'000);
        }
    }

    // Idle, the small row holds the play button and the two window buttons; the stop, skip
    // and add buttons join while a phase is active. The pin follows the preference.
    void miniControls() {
        Sheet sheet({360, 120});
        auto* mini = new MiniControls(*store, *prefs, true, 15, &sheet);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        // Unlike the full row, which keeps room for its unseen buttons, this one really hides them
        // and closes up, so its width depends on the timer's state.
        QVERIFY(mini->stopButton()->isHidden());
        QVERIFY(mini->skipButton()->isHidden());
        QVERIFY(mini->addButton()->isHidden());
        // Three buttons of 32 with two gaps of 2 make 100. With all six, after the start, it is 6
        // * 32 + 5 * 2 = 202.
        QCOMPARE(mini->rowRect().width(), 32.0 * 3 + 2 * 2);
        QCOMPARE(mini->minimumSizeHint().height(), 32);
        QCOMPARE(mini->expandButton()->name(), QStringLiteral("Expand timer"));
        QCOMPARE(mini->expandButton()->tipGap(), 15.0);
        QCOMPARE(Tip::of(mini->playButton()->tipAnchor())->text(), QStringLiteral("Start"));

        store->start();
        QVERIFY(!mini->stopButton()->isHidden());
        QCOMPARE(mini->rowRect().width(), 32.0 * 6 + 2 * 5);
        QCOMPARE(mini->stopButton()->name(), QStringLiteral("Stop session"));
        QCOMPARE(mini->skipButton()->name(), QStringLiteral("Skip phase"));
        QCOMPARE(mini->addButton()->name(), QStringLiteral("Add 5 minutes"));
        QCOMPARE(Tip::of(mini->addButton())->text(), QStringLiteral("Add 5 minutes"));

        MiniButton* pin = mini->pinButton();
        QVERIFY(!pin->isOn());
        QCOMPARE(Tip::of(pin)->text(), QStringLiteral("Pin on top"));
        // The click has to reach the preference, and the pin has to take its state, filled glyph
        // and tooltip back from there. The second click checks the way back.
        clickCentre(pin);
        QVERIFY(prefs->alwaysOnTop());
        QVERIFY(pin->isOn());
        QVERIFY(pin->label().filled);
        QCOMPARE(Tip::of(pin)->text(), QStringLiteral("Unpin from top"));
        clickCentre(pin);
        QVERIFY(!prefs->alwaysOnTop());
        QCOMPARE(Tip::of(pin)->text(), QStringLiteral("Pin on top"));

        // With `false` the row has no window buttons and their accessors return null, so callers
        // must check. The number after it is the tooltip gap: 9 here, 15 above.
        auto* bare = new MiniControls(*store, *prefs, false, 9, &sheet);
        QVERIFY(!bare->expandButton());
        QVERIFY(!bare->pinButton());
        QCOMPARE(bare->stopButton()->tipGap(), 9.0);
    }

    void pillReadout() {
        Sheet sheet({200, 80});
        auto* pill = new PillReadout(*store, *store->ticker(), false, 22, 22, &sheet);
        pill->move(10, 10);
        // The colon's measures are fractions of the size given, so at 22 it is 6.6 wide and raised
        // by 1.32.
        QCOMPARE(pill->colonWidth(), 0.3 * 22);
        QCOMPARE(pill->colonRaise(), 0.06 * 22);
        const QImage idle = sheet.shoot(*time, QStringLiteral("pill-dot-idle"));
        QCOMPARE(pill->dotColour(), Theme::inkFaint);
        QCOMPARE(pill->colonColour(), Theme::inkFaint);
        // A faint dot without glow: just beside the dot is the bare background.
        const QRectF dot = pill->markRect().translated(pill->pos());
        QVERIFY(near(idle.pixelColor(QPoint(int(dot.left()) - 2, int(dot.center().y()))),
                     toQColor(Theme::background), 1));
        QVERIFY(near(idle.pixelColor(dot.center().toPoint()),
                     over(Theme::inkFaint, Theme::background), 12));

        store->start();
        const QImage running = sheet.shoot(*time, QStringLiteral("pill-dot-running"));
        QCOMPARE(pill->dotColour(), defaultAccent);
        QCOMPARE(pill->colonColour(), defaultAccent);
        // The same pixel as in the idle shot, two to the left of the dot. It must now differ from
        // the background, which shows that the running dot glows.
        QVERIFY(!near(running.pixelColor(QPoint(int(dot.left()) - 2, int(dot.center().y()))),
                      toQColor(Theme::background), 2));

        store->pause();
        // Part of the way through the fade, so the colon must be neither colour. Both end colours
        // are compared after the next shot: the colon goes all the way to faint ink, while the dot
        // keeps some of the accent.
        time->advance(0.45);
        const RGBA halfway = pill->colonColour();
        QVERIFY(halfway != defaultAccent && halfway != Theme::inkFaint);
        sheet.shoot(*time, QStringLiteral("pill-dot-paused"));
        QCOMPARE(pill->dotColour(), defaultAccent.mix(RGBA::white(0.4), 0.65));
        QCOMPARE(pill->colonColour(), Theme::inkFaint);

        // The ring takes the dot's place as the mark and fills the full 22 by 22.
        pill->setShowRing(true);
        QCOMPARE(pill->markRect().size(), QSizeF(22, 22));
        store->start();
        sheet.shoot(*time, QStringLiteral("pill-ring-running"));
    }

    void screenshots() {
        Sheet sheet({640, 560});
        auto* column = new QVBoxLayout(&sheet);
        column->setSpacing(0);
        auto addRow = [&](QWidget* a, QWidget* b) {
            auto* row = new QHBoxLayout;
            row->addWidget(a);
            row->addWidget(b);
            column->addLayout(row);
        };
        auto* idle = new TimerControls(*store, &sheet);
        // One store holds one timer, so each state shown side by side needs its own. The full and
        // the small running rows share this one.
        PomodoroStore runningStore{QString()};
        runningStore.start();
        auto* running = new TimerControls(runningStore, &sheet);
        addRow(idle, running);
        PomodoroStore pausedStore{QString()};
        pausedStore.start();
        pausedStore.pause();
        auto* paused = new TimerControls(pausedStore, &sheet);
        PomodoroStore breakStore{QString()};
        breakStore.start();
        breakStore.skip();
        auto* onBreak = new TimerControls(breakStore, &sheet);
        // The test gives the break's accent to the widget itself, so the pixel check below has a
        // known colour to expect.
        setAccent(onBreak, breakAccent);
        addRow(paused, onBreak);
        auto* miniIdle = new MiniControls(*store, *prefs, true, 15, &sheet);
        auto* miniRunning = new MiniControls(runningStore, *prefs, true, 15, &sheet);
        addRow(miniIdle, miniRunning);
        auto* pillRing =
            new PillReadout(runningStore, *runningStore.ticker(), true, 22, 22, &sheet);
        auto* pillBreak = new PillReadout(breakStore, *breakStore.ticker(), false, 22, 22, &sheet);
        setAccent(pillBreak, breakAccent);
        addRow(pillRing, pillBreak);

        const QImage shot = sheet.shoot(*time, QStringLiteral("timercontrols-states"));
        // The face is the accent at 0.55 of its height (left of the glyph).
        auto facePixel = [&](TimerControls* c) {
            PlayButton* play = c->playButton();
            const QRectF face = play->faceRect();
            // On the 68-point face the 24-point glyph would span 22 to 46 if centred, so 12 from
            // the left is clear of it. The height is 0.55 * 68 = 37.4 down from the top.
            const QPointF at(face.left() + 12, face.top() + 0.55 * face.height());
            return shot.pixelColor(play->mapTo(&sheet, at.toPoint()));
        };
        QVERIFY(near(facePixel(running), toQColor(defaultAccent), 4));
        QVERIFY(near(facePixel(onBreak), toQColor(breakAccent), 4));
        // A ghost capsule at rest is the faint fill over the window.
        GhostButton* skip = running->skipButton();
        // Halfway down the 36-point capsule and near its left end, away from the icon. The same
        // point is read again once hovered, so the two checks differ only by the fill.
        QVERIFY(near(shot.pixelColor(skip->mapTo(&sheet, QPoint(6, 18))),
                     over(Theme::fill, Theme::background), 2));

        // Hover and press.
        hoverCentre(running->skipButton());
        clickAt(paused->playButton(), paused->playButton()->faceRect().center());
        enter(running->playButton(), running->playButton()->faceRect().center());
        hoverCentre(miniRunning->addButton());
        // Pressed at the middle of the 32-point button and not released, so the shot shows it held
        // down.
        press(miniRunning->addButton(), QPointF(16, 16));
        const QImage hovered = sheet.shoot(*time, QStringLiteral("timercontrols-hover-press"));
        QVERIFY(near(hovered.pixelColor(skip->mapTo(&sheet, QPoint(6, 18))),
                     over(Theme::fillHover, Theme::background), 2));
        QCOMPARE(running->playButton()->faceScale(), 1.05);
    }
};

// Supplies `main` with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TimerControlsTest)
#include "tst_timercontrols.moc"
