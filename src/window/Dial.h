#pragma once

#include <TimerState.h>

#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <optional>
#include <vector>

// Sessions per cycle and sessions completed in it, for the dial's bars.
struct DialCycle {
    qint64 total = 0;
    qint64 completed = 0;
};

// The countdown face: bezel, progress sweep with glow and head, ripples on each change of phase
// or cycle count, and the readout (status line, digits, cycle bars). It only displays.
// Geometry is designed for a dial 380 points across and scaled by size / 380.
class Dial : public QWidget {
    Q_OBJECT
public:
    Dial(const TimerState& timer, const QString& mm, const QString& ss, const QString& label,
         bool showRing, std::optional<DialCycle> cycle, double size, double readoutScale = 1,
         QWidget* parent = nullptr);

    void setTimer(const TimerState& timer);
    void setTexts(const QString& mm, const QString& ss, const QString& label);
    void setShowRing(bool showRing);
    void setCycle(std::optional<DialCycle> cycle);
    void setDialSize(double size);

    // Without reduce motion the colon pulses; with it the colon stays steady.
    void setCalm(bool calm);

    const std::vector<int>& ripples() const { return m_ripples; }
    int rippleCount() const { return m_rippleCount; }

    // How long a ripple pair stays, in ms; settable so tests need not wait it out.
    static inline int rippleLifeMs = 1900;

    // "2 of 4 sessions completed", or empty without a cycle.
    static QString cycleAccessibilityLabel(std::optional<DialCycle> cycle);
    // The colon's dimming at `seconds` of a clock that falls on whole seconds: 0 at every whole
    // second, 0.65 at every half.
    static double colonDimming(double seconds, bool running, bool calm);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    double s() const { return m_size / 380.0; }
    void paintBezel(QPainter& p);
    void paintSweep(QPainter& p);
    void paintRipples(QPainter& p);
    void paintReadout(QPainter& p);
    const QImage& glowImage(double elapsed);
    void schedule();
    void onFrame();
    QString rippleKey() const;

    TimerState m_timer;
    QString m_mm, m_ss, m_label;
    bool m_showRing;
    std::optional<DialCycle> m_cycle;
    double m_size;
    double m_readoutScale;
    bool m_calm = false;

    std::vector<int> m_ripples;
    std::vector<double> m_rippleBorn; // FrameClock seconds, parallel to m_ripples
    int m_rippleCount = 0;

    QImage m_bezel;
    QImage m_glow;
    double m_glowElapsed = -1;
    QRgb m_glowAccent = 0;
    QRectF m_colonRect;
    QTimer m_frame;
    QWidget* m_bars = nullptr;
};
