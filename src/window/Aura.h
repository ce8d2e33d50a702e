#pragma once

#include <Animated.h>
#include <TimerStatus.h>

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class PomodoroStore;
class ReduceMotion;

// The large glow in the phase colour behind the dial: full while the timer runs, faint while
// it is paused, gone while idle or with the ring setting off. While running it breathes once
// every 9 s with the wall clock (swelling to 108 % as it fades to 72 %), unless the desktop asks
// for less motion. It takes no clicks.
//
// The glow is a circle 1100 points across, centred in whatever rectangle the widget gets and
// cut to it. The gradient is rendered small once per colour and scaled; nothing is drawn per
// frame but that one image. Breathing frames come at a low steady rate, only while running
// and shown; a paused or idle glow never redraws by itself.
class Aura : public QWidget {
    Q_OBJECT
public:
    Aura(TimerStatus status, bool showRing, QWidget* parent = nullptr);
    Aura(TimerStatus status, bool showRing, ReduceMotion& motion, QWidget* parent = nullptr);

    // A glow that follows the store's timer status and ring setting.
    static Aura* following(PomodoroStore& store, QWidget* parent);

    static constexpr double diameter = 1100;
    // Between breathing frames. A breath takes 9 s and its soft edge moves about a pixel in a
    // tenth of a second, so 10 frames a second look smooth; each one repaints most of the
    // window, so more would only cost.
    static inline int frameIntervalMs = 100;

    void setStatus(TimerStatus status);
    void setShowRing(bool showRing);
    TimerStatus status() const { return m_status; }
    bool showRing() const { return m_showRing; }

    // The strength the glow is heading for: 0, 0.45 paused or 1 running.
    double targetStrength() const;
    double strength() const { return m_strength.value(); }
    // Whether breathing frames are being produced.
    bool isBreathing() const { return m_frame.isActive(); }
    // The breath now: 0 unless breathing is allowed (running, motion on, ring on).
    double breath() const;
    // The breath at `seconds` of the clock: 0 at 0, 9, 18 s; 1 at 4.5, 13.5 s.
    static double breathAt(double seconds);
    // The clock the breath follows, in seconds; the model's clock, so tests can set it.
    static double clockSeconds();
    // What is drawn now.
    double drawnOpacity() const;
    double drawnScale() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool mayBreathe() const;
    void schedule();
    const QImage& glow();

    TimerStatus m_status;
    bool m_showRing;
    ReduceMotion& m_motion;
    Animated<double> m_strength;
    QTimer m_frame;
    QImage m_glow;
    QRgb m_glowAccent = 0;
    QPointer<QWidget> m_watchedWindow;
};
