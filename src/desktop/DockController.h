#pragma once

#include <desktop/DockGeometry.h>

#include <core/DockMode.h>
#include <window/Docking.h>

#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class DockManager;
class LocalPrefs;
class QVariantAnimation;
class QWidget;

// Docks the main window to a screen edge (a full-width strip or full-height column; other
// programs' windows make room) or into a corner (compact, on every desktop, moving nobody),
// undocks it back to where it was, and keeps the sibling program, which also occupies screen
// edges, told what this program holds. It is the docking the main window is handed.
class DockController : public QObject, public Docking {
    Q_OBJECT
public:
    struct Timing {
        // The push waits for the docked window to settle; the re-push after another window
        // became active waits as long.
        int pushDelayMs = 250;
        int activationDelayMs = 250;
        // How long an animated docking or undocking moves the window; 0 jumps.
        int frameAnimationMs = 200;
        // The sibling's states re-apply docking at most once in this time: a sibling that
        // sends thousands a second is followed to its latest state, not through every one.
        int peerApplyIntervalMs = 250;
        // After the screens change, the window manager moves the windows of a screen that went
        // onto the screens left at its own pace, maybe after the push: they are pushed again
        // once this has passed.
        int screensSettleMs = 1000;
    };

    using StateInfo = QMap<QString, QString>;

    // `prefs` and `manager` must outlive the controller. Nothing is observed or posted until
    // the hooks below are set.
    DockController(LocalPrefs& prefs, DockManager& manager, QObject* parent = nullptr);
    DockController(LocalPrefs& prefs, DockManager& manager, const Timing& timing,
                   QObject* parent = nullptr);

    const Timing& timing() const { return m_timing; }
    // Takes effect from the next delay started.
    void setTiming(const Timing& timing) { m_timing = timing; }

    // The main window; nothing while there is none.
    std::function<QWidget*()> mainWindow;
    // The visible frame of the window's screen, else of the primary screen.
    std::function<std::optional<QRectF>(QWidget*)> visibleFrame;
    // The frames of all screens: a strip is reserved only where no other screen lies beyond
    // it. Without it every strip may be reserved.
    std::function<QList<QRectF>()> screenFrames;
    // Takes the two hooks above from the application's screens and follows them: while
    // docked, a screen added, removed or resized docks the window again, on the screen it
    // is on now, and the windows pushed aside come back onto the screens there are.
    void followApplicationScreens();
    // The screens changed; docking follows them on the next turn.
    void screensChanged();
    // Announces the docking state to the sibling program.
    std::function<void(const StateInfo&)> postState;

    DockMode activeMode() const override { return m_activeMode; }
    bool sessionActive() const { return m_sessionActive; }
    // Re-applies docking when the value changes.
    void setSessionActive(bool active) override;
    std::optional<QRectF> preDockFrame() const { return m_preDockFrame; }
    QString peerEdge() const { return m_peerEdge; }
    double peerThickness() const { return m_peerThickness; }

    // Whether this desktop lets the program place its own window (X11). Without it docking
    // does nothing at all: the configured mode stays for a desktop that allows it.
    bool available() const { return m_available; }
    void setAvailable(bool available);

    // The configured mode, held back to none under dock-only-during-sessions while no
    // session runs, and on a desktop where docking is not available.
    DockMode effectiveMode() const;
    DockMode configuredMode() const;

    void apply(bool animate = true);
    // The first docking after launch; later calls do nothing. Windows a previous run left
    // pushed aside (it crashed while docked) are put back first.
    void applyInitialIfNeeded() override;
    // Undocks instead of resizing; a strip comes back at the expanded size.
    void undockExpanding() override;
    // At termination: other programs' windows go back and the sibling hears the edge is free.
    void shutdown();

    // The sibling program's docking state arrived (untrusted).
    void peerNotified(const StateInfo& info);
    // The sibling program quit.
    void peerTerminated();
    // A window of some program became active.
    void applicationActivated();

Q_SIGNALS:
    void activeModeChanged(DockMode mode);

private:
    // The visible frame of the window's screen, counting the strip this program reserves
    // as visible: docking places itself in it.
    std::optional<QRectF> currentVisibleFrame(QWidget* window) const;
    void reserveStrip(QWidget* window, DockMode mode, const QRectF& vf, const QRectF& remaining);
    void releaseStrip(QWidget* window);
    // The frame to come back to, kept as the window's saved frame too, so the next start
    // opens there rather than in the docked shape.
    void setPreDockFrame(QWidget* window, const QRectF& frame);
    void undoPush();
    // Docks again when the window's visible frame or the screens differ from the docking's.
    void followScreens();
    // `frame` kept within the screens there are now.
    QRectF onScreens(const QRectF& frame) const;
    void post(const StateInfo& info);
    // The edge is free: what shutdown() announces.
    void postEdgeFreed();
    void postCurrentState();
    void setActiveMode(DockMode mode);
    void setWindowFrame(QWidget* window, const QRectF& frame, bool docked, bool animate);
    // Re-applies docking for a changed sibling state, at once or, within the interval of the
    // last such apply, once at its end.
    void applyForPeer();

    LocalPrefs& m_prefs;
    DockManager& m_manager;
    Timing m_timing;
    DockMode m_activeMode = DockMode::None;
    bool m_sessionActive = false;
    bool m_available = true;
    std::optional<QRectF> m_preDockFrame;
    QString m_peerEdge = QStringLiteral("none");
    double m_peerThickness = 0;
    bool m_initialApplyDone = false;
    // The visible frame and the screens the current docking was laid out on.
    std::optional<QRectF> m_dockedOn;
    QList<QRectF> m_dockedScreens;
    bool m_screensChangeQueued = false;
    // Counts applies, so a delayed frame change or push of an earlier docking can tell it
    // has been overtaken.
    quint64 m_generation = 0;
    QPointer<QVariantAnimation> m_frameAnimation;
    // Every strip reserved in this run, with the desktop (all screens) it was reserved on;
    // the desktop's visible frame lags behind a change.
    struct Reserved {
        DockGeometry::Strip strip;
        QRectF desktop;
    };
    QList<Reserved> m_reserved;
    bool m_stripReserved = false;
    QElapsedTimer m_sincePeerApply;
    bool m_peerApplyQueued = false;
};
