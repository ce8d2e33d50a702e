#pragma once

#include <window/backdrop/RoomImage.h>

#include <core/RGBA.h>
#include <core/TimerStatus.h>
#include <design/motion/Animated.h>

#include <QImage>
#include <QWidget>

#include <optional>

class PomodoroStore;
class ReduceMotion;

// The large glow in the phase colour behind the dial: full while the timer runs, faint while
// it is paused, gone while idle or with the ring setting off. While running it breathes once
// every 9 s with the wall clock (swelling to 108 % as it fades to 72 %), unless the desktop asks
// for less motion. It takes no clicks.
//
// The glow is a circle 1100 points across, centred in whatever rectangle the widget gets and
// cut to it. It lies on the window colour and the user's picture and, in the regular layout,
// under the finish; all of them are composed into one opaque image (RoomImage), which the aura
// paints and the views that lie on it copy from. The image changes only when the glow moves by
// a visible step: the breath schedules each next step for the moment it is due, on the paced
// frames of the window's clock, and repaints only the tiles that moved.
class Aura : public QWidget {
    Q_OBJECT
public:
    Aura(TimerStatus status, bool showRing, ReduceMotion& motion, QWidget* parent = nullptr);

    // A glow that follows the store's timer status and ring setting.
    static Aura* following(PomodoroStore& store, ReduceMotion& motion, QWidget* parent);

    static constexpr double diameter = RoomImage::glowDiameter;
    // A tile of the image follows the breath once it lags by this many levels of 8 bits; the
    // brightest pixel, which moves fastest, sets the pace. A level and a quarter keeps what is
    // shown within two levels of the breath (as whole levels do, once rounded) with a fifth
    // fewer steps, each of which repaints and sends much of the window.
    static constexpr double lagLevels = 1.25;

    void setStatus(TimerStatus status);
    void setShowRing(bool showRing);
    TimerStatus status() const { return m_status; }
    bool showRing() const { return m_showRing; }

    // The user's picture under the glow, filling the room darkened; null for none.
    void setPicture(const QImage& picture);
    // The room the picture and the finish are laid over, from the aura's top-left corner; by
    // default the aura's own size. The regular layout's room is the whole window, so the
    // picture and the finish stay put while the side panel narrows the main area.
    void setRoomSize(const QSize& size);
    // The grain and vignette over everything (the regular layout).
    void setFinish(bool finish);

    // The strength the glow is heading for: 0, 0.45 paused or 1 running.
    double targetStrength() const;
    double strength() const { return m_strength.value(); }
    // Whether the breath is moving the glow.
    bool isBreathing() const { return m_breathing; }
    // The breath now: 0 unless breathing is allowed (running, motion on, ring on).
    double breath() const;
    // The breath at `seconds` of the clock: 0 at 0, 9, 18 s; 1 at 4.5, 13.5 s.
    static double breathAt(double seconds);
    // The first moment after `seconds` at which the breath reaches `level` (0 to 1).
    static double nextTimeAt(double level, double seconds);
    // The clock the breath follows, in seconds; the model's clock, so tests can set it.
    static double clockSeconds();
    // What is drawn now.
    double drawnOpacity() const;
    double drawnScale() const;
    // The glow the image holds at its brightest pixel, and how many steps it took so far.
    const RoomImage& room() const { return m_room; }
    int steps() const { return m_steps; }

    // Paints what the aura shows under `rect` (its own coordinates) with the painter's origin
    // at the rectangle's top-left corner, for a view lying on it that paints itself opaque.
    void paintBackdrop(QPainter& painter, const QRect& rect);

    QSize sizeHint() const override;

Q_SIGNALS:
    // What the aura shows changed within `region` (its own coordinates).
    void backdropChanged(const QRegion& region);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool mayBreathe() const;
    RoomImage::Glow look() const;
    // Lays the image out again for the widget's size and pixel ratio, when they changed.
    bool layRoom();
    // Brings the image to the present look, repainting what moved.
    void step(double threshold);
    void schedule();
    const QImage& glowImage();

    TimerStatus m_status;
    bool m_showRing;
    ReduceMotion& m_motion;
    Animated<double> m_strength;
    bool m_breathing = false;
    bool m_finish = false;
    QSize m_roomSize;
    QImage m_picture;
    RoomImage m_room;
    QImage m_glow;
    QRgb m_glowAccent = 0;
    std::optional<RGBA> m_accent; // the tree's accent, looked up again after a change
    RoomImage::Glow m_centre;     // the glow composed at the centre tile, which sets the pace
    int m_steps = 0;
};
