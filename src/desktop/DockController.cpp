/*
 * Brings the main window in line with the configured mode, the session state, the screens and the
 * sibling's messages. The work is done in apply(): it takes back the push of other windows, then
 * either undocks or lays the window out and queues the frame change and, after that, the new push.
 * m_generation ties the queued steps to their apply(), so overtaken ones drop out.
 * currentVisibleFrame() adds the program's own reserved strips back before each layout. The hooks
 * may be unset or yield nothing, which the code checks before using them.
 */
#include <desktop/DockController.h>

#include <desktop/DockGeometry.h>
#include <desktop/DockManager.h>
#include <desktop/ScreenFrames.h>

#include <core/LocalPrefs.h>
#include <platform/DockStateChannel.h>
#include <platform/X11WindowSystem.h>
#include <window/MainWindow.h>
#include <window/chrome/WindowConfigurator.h>
#include <window/chrome/WindowPreset.h>

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <cmath>

DockController::DockController(LocalPrefs& prefs, DockManager& manager, QObject* parent)
    : DockController(prefs, manager, Timing(), parent) {}

DockController::DockController(LocalPrefs& prefs, DockManager& manager, const Timing& timing,
                               QObject* parent)
    : QObject(parent), m_prefs(prefs), m_manager(manager), m_timing(timing) {}

// Call it once: it replaces both hooks, and a further call would connect every screen again.
void DockController::followApplicationScreens() {
    visibleFrame = &ScreenFrames::visibleFrameOf;
    screenFrames = &ScreenFrames::all;
    const auto watch = [this](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, &DockController::screensChanged);
        connect(screen, &QScreen::availableGeometryChanged, this, &DockController::screensChanged);
    };
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, watch](QScreen* screen) {
        watch(screen);
        screensChanged();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &DockController::screensChanged);
}

void DockController::screensChanged() {
    // Changes come in bursts, and a removed screen still holds its windows while it is being
    // announced: Qt moves them to another screen right after.
    if (m_screensChangeQueued)
        return;
    m_screensChangeQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before followScreens() runs, so a change that docking itself sets off can queue
        // another turn.
        m_screensChangeQueued = false;
        followScreens();
    });
}

void DockController::followScreens() {
    if (m_activeMode == DockMode::None)
        return;
    QWidget* w = mainWindow ? mainWindow() : nullptr;
    if (!w)
        return;
    // The desktop's visible frame also changes when the strip reserved here is taken off it;
    // that leaves the docking as it is.
    if (currentVisibleFrame(w) == m_dockedOn &&
        (screenFrames ? screenFrames() : QList<QRectF>()) == m_dockedScreens)
        return;
    apply(false);
    if (!isEdge(m_activeMode))
        return;
    // Read after apply() has counted up, so the late reapply() runs unless yet another apply()
    // comes within the settle time.
    const quint64 generation = m_generation;
    QTimer::singleShot(m_timing.screensSettleMs, this, [this, generation] {
        if (generation == m_generation)
            m_manager.reapply();
    });
}

// With no hook, or no screens reported, the frame is returned unchanged.
QRectF DockController::onScreens(const QRectF& frame) const {
    if (!screenFrames)
        return frame;
    return DockGeometry::withinScreens(frame, screenFrames()).value_or(frame);
}

DockMode DockController::configuredMode() const {
    // A stored text that names no mode counts as None.
    return dockModeFromRaw(m_prefs.dockModeRaw()).value_or(DockMode::None);
}

void DockController::setAvailable(bool available) {
    if (available == m_available)
        return;
    m_available = available;
    apply(false);
}

DockMode DockController::effectiveMode() const {
    if (!m_available)
        return DockMode::None;
    if (m_prefs.dockOnlyDuringSessions() && !m_sessionActive)
        return DockMode::None;
    return configuredMode();
}

void DockController::setSessionActive(bool active) {
    if (active == m_sessionActive)
        return;
    m_sessionActive = active;
    apply(true);
}

void DockController::setActiveMode(DockMode mode) {
    if (mode == m_activeMode)
        return;
    // Stored before the signal goes out, so a receiver that asks activeMode() already sees the new
    // mode.
    m_activeMode = mode;
    Q_EMIT activeModeChanged(mode);
}

// Starts from the reported frame and gives back the strips reserved in this run. With a 200 wide
// strip reserved on the left of a 1920 wide screen, the desktop may report 200 to 1920; the result
// is 0 to 1920, and it is the same if the report has not caught up yet. Without this, docking
// again would move the window inwards by its own strip.
std::optional<QRectF> DockController::currentVisibleFrame(QWidget* w) const {
    std::optional<QRectF> vf = visibleFrame ? visibleFrame(w) : std::nullopt;
    if (!vf)
        return vf;
    const QList<QRectF> screens = screenFrames ? screenFrames() : QList<QRectF>();
    const QRectF desktop = DockGeometry::desktop(screens);
    QList<QRectF> bands;
    QList<DockGeometry::Strip> moved;
    for (const Reserved& r : m_reserved) {
        bands.append(r.strip.band);
        if (r.desktop != desktop)
            moved.append(r.strip);
    }
    vf = DockGeometry::unreserved(*vf, bands);
    // A strip reserved before a screen came or went: the window manager now takes its
    // thickness off the desktop's new outer edge.
    const QPointF centre = vf->center();
    // The centre was taken before the loop, so widening vf cannot change which screens match.
    for (const QRectF& screen : screens)
        if (screen.contains(centre))
            vf = DockGeometry::unreservedAtEdges(*vf, screen, moved);
    return vf;
}

void DockController::reserveStrip(QWidget* w, DockMode mode, const QRectF& vf,
                                  const QRectF& remaining) {
    const std::optional<DockGeometry::Strip> strip = DockGeometry::strip(mode, vf, remaining);
    if (!strip ||
        !DockGeometry::reservable(*strip, screenFrames ? screenFrames() : QList<QRectF>())) {
        // A strip that may not be reserved also ends the one held so far, so moving to an edge
        // between two screens leaves no old reservation behind.
        releaseStrip(w);
        return;
    }
    const Reserved reserved{*strip,
                            DockGeometry::desktop(screenFrames ? screenFrames() : QList<QRectF>())};
    // Docking is often applied again on the same edge. Equal entries are stored once, so the list
    // grows only with a new band or a new desktop.
    const bool known = std::any_of(m_reserved.cbegin(), m_reserved.cend(), [&](const Reserved& r) {
        return r.strip.edge == reserved.strip.edge && r.strip.band == reserved.strip.band &&
               r.desktop == reserved.desktop;
    });
    if (!known)
        m_reserved.append(reserved);
    m_manager.windowSystem().reserveStrip(w->winId(), strip->edge, strip->band);
    m_stripReserved = true;
}

void DockController::releaseStrip(QWidget* w) {
    if (!m_stripReserved || !w)
        return;
    // Cleared with the release, so further calls send nothing until a strip is reserved again.
    m_stripReserved = false;
    m_manager.windowSystem().releaseStrip(w->winId());
}

void DockController::setPreDockFrame(QWidget* w, const QRectF& frame) {
    m_preDockFrame = frame;
    if (auto* main = qobject_cast<MainWindow*>(w))
        main->rememberFrame(QRect(qRound(frame.x()), qRound(frame.y()), qRound(frame.width()),
                                  qRound(frame.height())));
}

void DockController::undoPush() {
    // Read before restoreAll(), which forgets them.
    const std::optional<QRectF> remaining = m_manager.lastRemaining();
    const std::optional<QRectF> visible = m_manager.lastVisibleFrame();
    m_manager.restoreAll();
    if (remaining && visible)
        m_manager.reclaim(*remaining, *visible);
}

void DockController::setWindowFrame(QWidget* w, const QRectF& frame, bool docked, bool animate) {
    // A running animation would go on writing its own geometry over the new frame.
    if (m_frameAnimation)
        m_frameAnimation->stop();
    // The size limits of the previous state would clamp the new frame.
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QRect target(qRound(frame.x()), qRound(frame.y()), qRound(frame.width()),
                       qRound(frame.height()));
    // The window may be destroyed while the animation runs. The finished signal is bound to the
    // controller, not to the window, so settle() has to check for itself.
    QPointer<QWidget> window(w);
    auto settle = [window, target, docked] {
        if (!window)
            return;
        window->setGeometry(target);
        // Equal minimum and maximum pin the docked size; undocked, the normal range comes back.
        // The limits follow the geometry, so they cannot clamp it.
        if (docked) {
            window->setMinimumSize(target.size());
            window->setMaximumSize(target.size());
        } else {
            window->setMinimumSize(WindowConfigurator::undockedMinimum);
            window->setMaximumSize(WindowConfigurator::undockedMaximum);
        }
    };
    // A hidden window, or one already in place, is settled at once: there is no movement to show,
    // but the limits lifted above must still be set again.
    if (!animate || m_timing.frameAnimationMs <= 0 || !w->isVisible() || w->geometry() == target) {
        settle();
        return;
    }
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(m_timing.frameAnimationMs);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(QRectF(w->geometry()));
    animation->setEndValue(QRectF(target));
    connect(animation, &QVariantAnimation::valueChanged, w, [window](const QVariant& value) {
        if (window)
            window->setGeometry(value.toRectF().toRect());
    });
    // Only a run to the end settles; a newer frame change stops this one and sets its own.
    connect(animation, &QVariantAnimation::finished, this, settle);
    m_frameAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

namespace {

void setWindowDockedStyle(QWidget* w, bool docked) {
    if (auto* main = qobject_cast<MainWindow*>(w)) {
        main->setResizable(!docked);
        main->setMovableByBackground(!docked);
    }
}

} // namespace

void DockController::apply(bool animate) {
    QWidget* w = mainWindow ? mainWindow() : nullptr;
    if (!w)
        return;
    // Counted up before anything else, so what an earlier apply() queued is stale from here on,
    // also when one of the paths below returns early.
    ++m_generation;
    const DockMode mode = effectiveMode();
    // A reserved strip keeps windows out of it: it goes before they come back, unless the
    // window stays docked to the same edge (its strip is then adjusted in place).
    if (mode != m_activeMode || !isEdge(mode))
        releaseStrip(w);
    undoPush();

    WindowSystem& system = m_manager.windowSystem();
    if (mode == DockMode::None) {
        // A window that was not docked keeps its frame. One that was docked goes through
        // setWindowFrame() even without a stored frame, because that call lifts the fixed docked
        // size.
        if (m_activeMode != DockMode::None) {
            setWindowDockedStyle(w, false);
            system.setOnAllDesktops(w->winId(), false);
            // The screen it was docked from may have gone meanwhile.
            if (m_preDockFrame)
                setWindowFrame(w, onScreens(*m_preDockFrame), false, animate);
            else
                setWindowFrame(w, QRectF(w->geometry()), false, false);
            m_preDockFrame.reset();
            m_dockedOn.reset();
            setActiveMode(DockMode::None);
        }
        postCurrentState();
        return;
    }

    const std::optional<QRectF> vf = currentVisibleFrame(w);
    m_dockedOn = vf;
    m_dockedScreens = screenFrames ? screenFrames() : QList<QRectF>();
    // With no frame to lay out on, the window and m_activeMode stay as they are. The empty
    // m_dockedOn differs from any frame reported later, so followScreens() docks again then if a
    // mode is active.
    if (!vf) {
        postCurrentState();
        return;
    }
    // Taken at the first docking only. Going from Left to Top finds the frame already set; reading
    // the geometry again would store the docked column as the place to return to.
    if (!m_preDockFrame)
        setPreDockFrame(w, DockGeometry::preDockFrame(QRectF(w->geometry()), *vf,
                                                      DockGeometry::expandedRestoreSize(m_prefs)));
    const DockGeometry::Layout layout = DockGeometry::layout(
        mode, *vf, DockGeometry::dockedSize(m_prefs), m_peerEdge, m_peerThickness);

    setWindowDockedStyle(w, true);
    system.setOnAllDesktops(w->winId(), isCorner(mode));
    setActiveMode(mode);

    const quint64 generation = m_generation;
    QPointer<QWidget> window(w);
    const QRectF visible = *vf;
    // The frame changes on the next turn of the event loop, after directly connected receivers of
    // activeModeChanged have run. The layout is captured by value because apply() has returned by
    // then.
    QTimer::singleShot(0, this, [=, this] {
        // A later apply has taken over: this docking's frame and push are stale.
        if (generation != m_generation)
            return;
        if (window) {
            setWindowFrame(window, layout.window, true, animate);
            // Windows maximised or opened while docked stay out of the strip too.
            if (layout.remaining)
                reserveStrip(window, mode, visible, *layout.remaining);
            else
                releaseStrip(window);
        }
        if (!layout.remaining)
            return;
        const QRectF remaining = *layout.remaining;
        // With the default times the window's animation takes 200 ms and the push follows at 250
        // ms. The count is checked a second time because another apply() can come in between.
        QTimer::singleShot(animate ? m_timing.pushDelayMs : 0, this, [=, this] {
            if (generation == m_generation)
                m_manager.push(remaining, visible);
        });
    });
    postCurrentState();
}

void DockController::applyInitialIfNeeded() {
    if (m_initialApplyDone)
        return;
    m_initialApplyDone = true;
    // A run that ended without undocking (a crash, a kill) left other windows squeezed and
    // the sibling believing the edge is taken.
    if (m_manager.recover())
        postEdgeFreed();
    // Under dock-only-during-sessions with no session nothing is docked yet; setSessionActive()
    // applies the mode when one starts. The sibling is told the state either way.
    if (configuredMode() != DockMode::None &&
        (!m_prefs.dockOnlyDuringSessions() || m_sessionActive))
        apply(false);
    postCurrentState();
}

// Only a top or bottom strip gets a new, centred frame to return to; columns and corners keep the
// one they were docked from. The window does not move here: the preference is written, and the
// next apply() undocks to the stored frame.
void DockController::undockExpanding() {
    if (m_activeMode == DockMode::Top || m_activeMode == DockMode::Bottom) {
        QWidget* w = mainWindow ? mainWindow() : nullptr;
        if (const std::optional<QRectF> vf = currentVisibleFrame(w))
            setPreDockFrame(w,
                            DockGeometry::centred(*vf, DockGeometry::expandedRestoreSize(m_prefs)));
    }
    m_prefs.setDockModeRaw(QStringLiteral("none"));
}

void DockController::shutdown() {
    // Nothing queued by an earlier apply may move anything after this.
    ++m_generation;
    // The strip goes before the windows come back, in the same order as in apply(), since it would
    // keep them out.
    releaseStrip(mainWindow ? mainWindow() : nullptr);
    undoPush();
    postEdgeFreed();
}

void DockController::postEdgeFreed() {
    post({{QStringLiteral("app"), QStringLiteral("larkspan")},
          {QStringLiteral("edge"), QStringLiteral("none")},
          {QStringLiteral("thickness"), QStringLiteral("0")},
          {QStringLiteral("fixedWidth"), QStringLiteral("0")}});
}

void DockController::post(const StateInfo& info) {
    if (postState)
        postState(info);
}

void DockController::postCurrentState() {
    const DockMode mode = m_activeMode;
    // Only Top and Bottom announce a thickness other than 0; on an edge shared with the sibling it
    // is the height of the shared strip.
    const double thickness = DockGeometry::announcedThickness(mode, m_peerEdge, m_peerThickness);
    post({{QStringLiteral("app"), QStringLiteral("larkspan")},
          {QStringLiteral("edge"), isEdge(mode) ? rawValue(mode) : QStringLiteral("none")},
          {QStringLiteral("thickness"), DockGeometry::numberText(thickness)},
          {QStringLiteral("fixedWidth"),
           DockGeometry::numberText(DockGeometry::dockedSize(m_prefs).width())}});
}

void DockController::peerNotified(const StateInfo& info) {
    const auto app = info.constFind(QStringLiteral("app"));
    // Messages under any other name are dropped, including this program's own form of the same
    // message.
    if (app == info.cend() || *app != QStringLiteral("tacklet"))
        return;
    const QString edge = info.value(QStringLiteral("edge"), QStringLiteral("none"));
    // The sibling's strip can never sensibly cover more than half the screen.
    QWidget* w = mainWindow ? mainWindow() : nullptr;
    const std::optional<QRectF> vf = currentVisibleFrame(w);
    // On a frame 1000 high the limit is 500: "120" is taken as 120, "600" becomes 0. Without a
    // frame the limit is 0, so every positive thickness becomes 0.
    const double limit = vf ? vf->height() / 2 : 0;
    const double t = DockGeometry::peerThickness(
        info.value(QStringLiteral("thickness"), QStringLiteral("0")), limit);
    // Compared with the last accepted value, so small steps add up: after 30, a 30.4 is ignored,
    // but a following 30.8 is 0.8 away and is applied.
    if (edge == m_peerEdge && std::abs(t - m_peerThickness) <= 0.5)
        return;
    m_peerEdge = edge;
    m_peerThickness = t;
    if (m_activeMode != DockMode::None)
        applyForPeer();
}

void DockController::peerTerminated() {
    if (m_peerEdge == QStringLiteral("none"))
        return;
    // Puts back the state of a sibling on no edge, so one that quits without a last message does
    // not keep this window moved aside.
    m_peerEdge = QStringLiteral("none");
    m_peerThickness = 0;
    if (m_activeMode != DockMode::None)
        applyForPeer();
}

void DockController::applyForPeer() {
    // The queued apply reads the sibling's state as it stands when it runs.
    if (m_peerApplyQueued)
        return;
    // -1 stands for no such apply yet, and that one runs at once. With an interval of 250, a
    // change 100 ms after the last apply waits 150 ms; changes arriving meanwhile only update the
    // stored state.
    const qint64 since = m_sincePeerApply.isValid() ? m_sincePeerApply.elapsed() : -1;
    if (since < 0 || since >= m_timing.peerApplyIntervalMs) {
        m_sincePeerApply.start();
        apply(true);
        return;
    }
    m_peerApplyQueued = true;
    QTimer::singleShot(int(m_timing.peerApplyIntervalMs - since), this, [this] {
        m_peerApplyQueued = false;
        m_sincePeerApply.start();
        // Docking may have ended during the wait, and then there is no layout left to adjust.
        if (m_activeMode != DockMode::None)
            apply(true);
    });
}

// Corners have no remaining area and push nobody, so only an edge docking has anything to push
// again.
void DockController::applicationActivated() {
    if (!isEdge(m_activeMode))
        return;
    const quint64 generation = m_generation;
    QTimer::singleShot(m_timing.activationDelayMs, this, [this, generation] {
        // Docking changed meanwhile; that apply pushes for itself.
        if (generation == m_generation)
            m_manager.reapply();
    });
}
