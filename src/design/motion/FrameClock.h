#pragma once

#include <core/SharedTimer.h>

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class OcclusionSource;
class WindowOcclusion;

// The frames of one window. Views ask it to repaint them until a given moment, or to call them
// back at the moment their picture next changes visibly; it wakes only for those, and only while
// some pixel of the window can be seen, so an idle or unseen window costs nothing. Views compute
// what they draw from now(), so a frame that comes late or a window that was out of sight
// mid-way still shows the right value: coming back, the clock makes the calls that fell due
// meanwhile and the window paints once, whole, before it is shown. Its wake-ups come from the
// program's one shared timer, so frames and other timed calls that fall on the same moment (the
// countdown's tick lies on the paced grid) share a wake-up.
class FrameClock : public QObject {
    Q_OBJECT
public:
    // The ceiling of the frame rate: frames come at most this often.
    static constexpr int frameIntervalMs = 16;
    // Steady motion that goes on for as long as the timer runs (the pulsing colon, the rolling
    // digits, the breathing glow) takes frames from a coarser grid of this spacing, shared by
    // all of it, so that elements that move at once share one frame.
    static constexpr int pacedIntervalMs = 50;

    // The clock of the widget's window, created on first use as a child of that window.
    static FrameClock* of(QWidget* widget);

    // Animation time in seconds on the shared timer's steady clock (not the wall clock: that
    // may jump).
    static double now();
    // Replaces the time that now() reads, for the shared timer too; an empty function restores
    // the steady clock.
    static void setTimeSource(std::function<double()> seconds);
    // The first frame of the paced grid at or after `seconds`.
    static double pacedFrameAt(double seconds);
    // Where every clock learns that its window is covered whole; the application installs
    // the window system's source once at start (it must outlive the clocks). Without one, or
    // with none again, windows never count as covered.
    static void setOcclusionSource(OcclusionSource* source);

    // Repaints `target` on every frame until `until` (animation time, may be infinite), and
    // once more after it so the final value is drawn. `key` names the request: a new request
    // under the same key replaces the old one.
    void animate(const void* key, QWidget* target, double until);
    // Calls `due` once, at `when` (animation time) or on the first frame after it. A new call
    // under the same key replaces the old one; `context` going away drops the call.
    void at(const void* key, QObject* context, double when, std::function<void()> due);
    void cancel(const void* key);
    // Repaints `area` of `target`, a widget of this window, with the frame. Within a frame the
    // areas are gathered and painted in one pass as soon as its calls are made, not on a later
    // round of the event loop: a frame that changes one small widget then wakes the program
    // once and posts nothing. Outside a frame it is a plain update().
    void repaint(QWidget* target, const QRegion& area);

    // Whether any pixel of the window can be seen: shown, not minimised, not unmapped by the
    // window system (as on another workspace) and not covered whole by other windows. While
    // it cannot be, nothing paints and no frame comes.
    bool isSeen() const { return m_seen; }
    // The window system's word that other windows cover the window whole, or no longer do.
    void setCovered(bool covered);

    bool hasAnimations() const { return !m_requests.isEmpty() || !m_calls.isEmpty(); }
    // Whether the clock will wake for a frame.
    bool isTicking() const;

    // One frame: repaints every target, makes the calls that are due and closes the requests
    // that have ended.
    void tick();

Q_SIGNALS:
    // Every frame of an eased animation.
    void frame(double now);
    void seenChanged(bool seen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FrameClock(QWidget* window);
    ~FrameClock() override;
    void updateTicking();
    void updateSeen();
    void watchHandle();
    void paintGathered();

    struct Request {
        QPointer<QWidget> target;
        double until;
    };
    QWidget* m_window;
    QPointer<QWindow> m_handle;
    std::unique_ptr<WindowOcclusion> m_occlusion;
    bool m_seen = false;
    bool m_unmapped = false; // shown, but the window system took the window off the screen
    bool m_covered = false;
    QHash<const void*, Request> m_requests;
    QHash<const void*, SharedTimer::Call> m_calls;
    bool m_inFrame = false;
    std::vector<std::pair<QPointer<QWidget>, QRegion>> m_gathered;
};
