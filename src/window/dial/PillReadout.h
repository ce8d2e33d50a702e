#pragma once

#include <core/TimerState.h>
#include <design/motion/Animated.h>

#include <QWidget>

class PomodoroStore;
class Ticker;
class TimerRing;

// The compact countdown: a small ring (or, without the ring setting, a status dot) and the
// remaining time "mm:ss" in the timer face. The colon takes the phase colour while running
// and fades to faint ink otherwise. Redraws the time when a tick of the ticker changes it.
class PillReadout : public QWidget {
    Q_OBJECT
public:
    PillReadout(PomodoroStore& store, Ticker& ticker, bool showRing, double ringSize = 22,
                double fontSize = 22, QWidget* parent = nullptr);

    static constexpr double spacing = 10;
    static constexpr double dotSize = 6;

    void setShowRing(bool showRing);
    // Out of sight under other controls: nothing is drawn, nor the ring run, until uncovered;
    // assistive technology still reads it.
    void setCovered(bool covered);
    bool showRing() const { return m_showRing; }

    // The colon's cell: 0.3 × fontSize wide, raised by 0.06 × fontSize.
    double colonWidth() const { return 0.3 * m_fontSize; }
    double colonRaise() const { return 0.06 * m_fontSize; }
    // The colours drawn now.
    RGBA dotColour() const;
    RGBA colonColour() const;
    // What assistive technology reads: the time shown, its whole minutes, the phase in words.
    QString countdownText() const;
    qint64 minutesLeft() const;
    QString statusText() const;
    const TimerState& timer() const;

    // Where the leading ring or dot and the time sit in the widget.
    QRectF markRect() const;
    QRectF timeRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void sync();
    double timeWidth() const;
    double markSize() const { return m_showRing ? m_ringSize : dotSize; }
    // Room around the dot for its glow.
    double glowRoom() const { return m_showRing ? 0 : 5; }

    PomodoroStore& m_store;
    bool m_showRing;
    bool m_covered = false;
    double m_ringSize;
    double m_fontSize;
    TimerRing* m_ring = nullptr;
    Animated<double> m_running;
    QString m_shownMm, m_shownSs;   // the time as last drawn
    QString m_toldMm, m_toldStatus; // as assistive technology was last told
};
