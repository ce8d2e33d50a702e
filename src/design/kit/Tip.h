#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>

class QWidget;
class TipBubble;

// A small dark bubble naming a view, shown after the pointer has rested on it for a moment.
// The bubble is an overlay child of the view's window that takes no clicks or hover, so
// moving onto it counts as leaving the view; one that cannot fit inside a small window shows
// beside it as a window of its own that takes no input. The view is named for accessibility by
// the text whether or not the bubble may show.
class Tip : public QObject {
    Q_OBJECT
public:
    struct Timing {
        // How long the pointer must rest on the view before the bubble shows, in ms.
        int delayMs = 500;
    };

    // Attaches a tip to `target` (or updates the one it has). `align` is Qt::AlignLeft,
    // Qt::AlignHCenter or Qt::AlignRight: which edges of bubble and view line up.
    static Tip* install(QWidget* target, const QString& text, bool above = false,
                        Qt::Alignment align = Qt::AlignHCenter, double gap = 6,
                        bool enabled = true);
    // The tip attached to `target`, if any.
    static Tip* of(const QWidget* target);
    // Puts away the bubbles of `part` and of every view inside it, as the pointer leaving
    // does, for a part that fades out of sight under a resting pointer.
    static void dismissWithin(QWidget* part);
    ~Tip() override;

    QString text() const { return m_text; }
    void setText(const QString& text);
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    // Takes effect from the next time the pointer comes to rest.
    void setTiming(const Timing& timing) { m_timing = timing; }

    // The pointer rested long enough (the bubble shows when the tip is also enabled).
    bool isShown() const { return m_shown; }
    bool isBubbleVisible() const { return m_shown && m_enabled; }
    // Where the bubble goes, in the window's coordinates; outside the window when it cannot
    // fit inside.
    QRectF bubbleFrame() const;
    // `bubble` placed by the view's edge moved to lie inside a window of `window` size: to the
    // view's other side when it would leave through the bottom or the top, and slid in from the
    // sides, `edgeInset` from the edge.
    static QRectF keepInside(const QRectF& bubble, const QRectF& view, const QSizeF& window,
                             double gap);
    static constexpr double edgeInset = 4;

    // Where a bubble goes, in the window's coordinates, and whether that is inside the window.
    struct Placement {
        QRectF frame;
        bool inside = true;
        bool operator==(const Placement&) const = default;
    };
    // Inside the window as keepInside() has it when the bubble fits there whole. Otherwise
    // (a small window) beside the window, `gap` beyond its edge on the bubble's side of the
    // view, or beyond the other edge when `screen` (the room on screen, in the window's
    // coordinates) has none there; sideways lined up as placed and slid onto the screen.
    static Placement place(const QRectF& bubble, const QRectF& view, const QSizeF& window,
                           const QRectF& screen, double gap);
    // The bubble: an overlay of the window, or a window of its own beside it.
    QWidget* bubble() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit Tip(QWidget* target);
    void setHovering(bool hovering);
    void setShown(bool shown);
    void updateBubble();
    Placement placement() const;

    QWidget* m_target;
    QString m_text;
    bool m_above = false;
    Qt::Alignment m_align = Qt::AlignHCenter;
    double m_gap = 6;
    bool m_enabled = true;
    bool m_hovering = false;
    bool m_shown = false;
    Timing m_timing;
    QPointer<TipBubble> m_bubble;
};
