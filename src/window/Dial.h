#pragma once

#include <Animated.h>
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
    std::optional<DialCycle> cycle() const { return m_cycle; }

    // Without reduce motion the colon pulses; with it the colon stays steady.
    void setCalm(bool calm);

    // The ripple pairs showing at the animation clock's present, oldest first.
    std::vector<int> ripples() const;
    int rippleCount() const { return m_rippleCount; }

    // How long a ripple pair stays, in seconds of the animation clock.
    static constexpr double rippleLife = 1.9;
    // How long a digit takes to roll to its new character, in seconds.
    static constexpr double rollDuration = 0.5;

    // The size of the countdown digits: smaller when the minutes take three characters.
    static double digitSize(double size, double readoutScale, const QString& mm);
    // How many cycle bars the dial draws: all of them, or as many as fit across the dial, so a
    // damaged or absurd sessions-per-cycle value costs nothing.
    static qint64 drawnBars(double size, double readoutScale, std::optional<DialCycle> cycle);
    // Whether the digit at `index` of the minutes (or seconds) is rolling right now.
    bool isRolling(bool minutes, int index) const;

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
    void pruneRipples();

    // One character of the countdown, with the one it replaced while it rolls in.
    struct RollingDigit {
        QChar ch;
        QChar old;
        double changedAt = -1e9;
    };
    void roll(std::vector<RollingDigit>& cells, const QString& text);
    void paintDigit(QPainter& p, const QRectF& cell, const RollingDigit& digit, double fontSize,
                    double now);
    void paintGlyph(QPainter& p, const QRectF& cell, QChar ch, double fontSize, double shift,
                    double opacity, double blur);

    TimerState m_timer;
    QString m_mm, m_ss, m_label;
    bool m_showRing;
    std::optional<DialCycle> m_cycle;
    double m_size;
    double m_readoutScale;
    bool m_calm = false;

    std::vector<RollingDigit> m_mmCells, m_ssCells;
    // Ease between the looks of the statuses: 1 while running (or paused), 0 otherwise.
    Animated<double> m_running{0, this};
    Animated<double> m_paused{0, this};
    // The bars fade from the look of m_barsFrom completed sessions to the current one.
    qint64 m_barsFrom = 0;
    Animated<double> m_barsShift{1, this};

    std::vector<int> m_ripples;
    std::vector<double> m_rippleBorn; // FrameClock seconds, parallel to m_ripples
    int m_rippleCount = 0;

    QImage m_bezel;
    QImage m_glow;
    double m_glowElapsed = -1;
    QRgb m_glowAccent = 0;
    QRectF m_colonRect;
    QTimer m_frame;
    int m_sweepMs = -1;            // how often the sweep moves visibly, or -1 when it stands
    double m_lastFullFrame = -1e9; // FrameClock seconds
    QWidget* m_bars = nullptr;
    // Covers the digits row, so rolling digits repaint only that strip.
    QWidget* m_digitsArea = nullptr;
};
