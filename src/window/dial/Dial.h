#pragma once

#include <window/dial/DialFace.h>
#include <window/dial/RollingDigits.h>

#include <design/motion/Animated.h>
#include <design/paint/GlyphAtlas.h>

#include <core/Countdown.h>
#include <core/TimerState.h>

#include <QFont>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <array>
#include <limits>
#include <optional>
#include <vector>

class AccessibleLabel;
class Aura;
class DigitsRow;

// Sessions per cycle and sessions completed in it, for the dial's bars.
struct DialCycle {
    qint64 total = 0;
    qint64 completed = 0;
};

// The countdown face: bezel, progress sweep with glow and head, ripples on each change of phase
// or cycle count, and the readout (status line, digits, cycle bars). It only displays.
// Geometry is designed for a dial 380 points across and scaled by size / 380.
//
// The dial composes three parts. What stands still is the DialFace, drawn once into images kept
// at device resolution and drawn again only where it changed. The countdown's characters roll
// (RollingDigits) in the digits row, a widget of its own (DigitsRow), so a frame of the colon or
// of a roll repaints that one small widget. The dial itself lays the readout out, keeps the
// ripples, and schedules each moving part's next visible change on the window's clock, so that
// each repaints only its own rectangle: the sweep when its head has moved half a pixel; the
// colon, the rolling digits and the ripples on the paced frames.
//
// It is given numbers (the seconds left, the cycle) and draws the texts from them; what it tells
// assistive technology it takes from the same numbers, never read back out of a text.
// Assistive technology reads the status, the countdown and the bars as texts, in that order; a
// new status is announced as a change of name, a new minute as a change of the countdown's value.
class Dial : public QWidget {
    Q_OBJECT
public:
    // What a dial shows when it is made.
    struct Fields {
        TimerState timer{};
        // The countdown, in whole seconds left.
        qint64 secondsLeft = 0;
        // The status line: "Focus", "Paused", …
        QString status{};
        bool showRing = true;
        std::optional<DialCycle> cycle{};
        // Across, in points, and the readout's scale within that.
        double size = 380;
        double readoutScale = 1;
    };

    explicit Dial(const Fields& fields, QWidget* parent = nullptr);
    ~Dial() override;

    void setTimer(const TimerState& timer);
    const TimerState& timer() const { return m_timer; }
    // The countdown and the status line, changed together so that the readout is laid out
    // once when both change.
    void setReadout(qint64 secondsLeft, const QString& status);
    qint64 secondsLeft() const { return m_countdown.seconds; }
    // The whole minutes left, the countdown's accessible value.
    qint64 minutesLeft() const { return m_countdown.minutes(); }
    // The countdown as the dial shows it and reads it ("19:57"), and the status line.
    QString countdownText() const { return m_mm + QLatin1Char(':') + m_ss; }
    QString statusText() const { return m_label; }
    void setShowRing(bool showRing);
    void setCycle(std::optional<DialCycle> cycle);
    void setDialSize(double size);
    std::optional<DialCycle> cycle() const { return m_cycle; }
    // What lies under the dial. With it, the digits row paints itself opaque from a copy of
    // what lies beneath, so that its frames repaint nothing else.
    void setBackdrop(Aura* aura);

    // Without reduce motion the colon pulses; with it the colon stays steady.
    void setCalm(bool calm);

    // The ripple pairs showing at the animation clock's present, oldest first.
    std::vector<int> ripples() const;
    int rippleCount() const { return m_rippleCount; }

    // How long a ripple pair stays, in seconds of the animation clock.
    static constexpr double rippleLife = 1.9;

    // The size of the countdown digits: smaller when the minutes take three characters.
    static double digitSize(double size, double readoutScale, qsizetype minuteCharacters);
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

    // Where the parts of the readout lie, in the dial's points.
    QRectF digitsRect() const { return readout().digitsRow; }
    QRectF colonRect() const { return readout().colon; }
    // Where the colon's dots lie: all that its pulse changes.
    QRectF colonDotsRect() const { return readout().colonInk; }
    QRectF statusRect() const { return readout().status; }
    // The status label: its font, where its baseline starts, and where its glyphs may leave
    // ink (it is drawn nowhere else).
    QFont labelFont() const { return readout().labelFont; }
    QPointF labelOrigin() const { return readout().labelOrigin; }
    QRectF labelInkRect() const { return readout().labelInk; }
    // Where the sweep's head lies, with room for its glow, at `elapsed` of the phase.
    QRectF headRect(double elapsed) const { return m_face.headRect(elapsed); }
    // What of the face the end of the sweep changes in moving from `from` to `to`.
    QRectF sweepChange(double from, double to) const { return m_face.sweepChange(from, to); }
    DigitsRow* digitsRow() const { return m_digitsRow; }
    // Where the status and the cycle bars are painted, standing for them to assistive
    // technology.
    AccessibleLabel* statusLabel() const { return m_status; }
    AccessibleLabel* barsLabel() const { return m_bars; }

    // For the digits row: draws again what changed of the face; paints what lies beneath
    // `region` (in the dial's coordinates, as the painter's); and the digits and colon that
    // reach into `area`.
    void bringFaceUpToDate();
    void paintBeneath(QPainter& p, const QRegion& region);
    // Where the dial lies over its backdrop, in the backdrop's coordinates: the room stays put
    // while the dial moves over it (as the side panel opens), so what lies beneath the digits
    // row changes with this too.
    QPoint backdropOffset() const;
    void paintDigits(QPainter& p, const QRect& area);
    bool hasBackdrop() const { return !m_backdrop.isNull(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Where the readout's parts lie for the current size and texts.
    struct Readout {
        double digitSize = 0;
        QFont labelFont, digitFont;
        QRectF status;
        QPointF dot, labelOrigin;
        QRectF labelInk; // where the label's glyphs may leave ink
        QRectF digitsRow;
        std::vector<QRectF> mmCells, ssCells;
        QRectF colon;
        QRectF colonInk; // where the colon's dots lie
        QPointF colonOrigin;
        QRectF bars;
        // The digit font's height and ascent and the digits' advances, measured once rather
        // than for every glyph of every frame.
        double digitHeight = 0, digitAscent = 0;
        std::array<double, 10> digitAdvances{};
    };

    double s() const { return m_size / 380.0; }
    const Readout& readout() const;
    void relayout();
    // How far the sweep has come now, as the face draws it.
    double sweepElapsed() const;
    // What the face shows now.
    DialFace::Look look() const;
    // Every layer, back to front, over `region`.
    void paintLayers(QPainter& p, const QRegion& region);
    void paintRipples(QPainter& p);
    void paintLabel(QPainter& p);
    // Marks part of the face to draw again before it is next shown, and repaints it.
    void refreshFace(const QRegion& region);
    QRegion rippleRegion() const;
    // When the readout next changes visibly: the colon's pulse by a step, a roll by a step, a
    // ripple or a new digit on the next paced frame; infinite when it stands still.
    double readoutFrameAt(double now);
    double colonFrameAt(double now) const;
    void schedule();
    void onFrame();
    QString rippleKey() const;
    void pruneRipples();

    void paintDigit(QPainter& p, const QRectF& cell, const RollingDigits& digits, size_t index,
                    double now);
    void paintGlyph(QPainter& p, const QRectF& cell, QChar ch, double shift, double opacity,
                    double blur);
    RGBA liveColour() const;
    RGBA accent() const;

    TimerState m_timer;
    Countdown m_countdown;
    QString m_mm, m_ss; // the countdown's texts, as drawn
    QString m_label;
    bool m_showRing;
    std::optional<DialCycle> m_cycle;
    double m_size;
    double m_readoutScale;
    bool m_calm = false;

    RollingDigits m_minutes, m_seconds;
    // Ease between the looks of the statuses: 1 while running (or paused), 0 otherwise.
    Animated<double> m_running{0, this};
    Animated<double> m_paused{0, this};
    // The bars fade from the look of m_barsFrom completed sessions to the current one.
    qint64 m_barsFrom = 0;
    Animated<double> m_barsShift{1, this};

    std::vector<int> m_ripples;
    std::vector<double> m_rippleBorn; // FrameClock seconds, parallel to m_ripples
    int m_rippleCount = 0;

    mutable std::optional<Readout> m_readout;
    mutable std::optional<RGBA> m_accent;
    DialFace m_face;
    bool m_faceEasing = false;
    int m_sweepMs = -1;        // how often the sweep moves visibly, or -1 when it stands
    double m_lastSweep = -1e9; // FrameClock seconds
    bool m_rippling = false;
    QRegion m_digitsDue;     // cells of new digits, repainted on the next paced frame
    double m_colonShown = 0; // the dimming the colon was last painted with
    double m_colonAt = std::numeric_limits<double>::infinity(); // its next frame
    GlyphAtlas m_glyphs;
    QPointer<Aura> m_backdrop;
    // Where the status and the bars are painted, named for assistive technology.
    AccessibleLabel* m_status = nullptr;
    AccessibleLabel* m_bars = nullptr;
    DigitsRow* m_digitsRow = nullptr;
};
