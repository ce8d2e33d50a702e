#pragma once

#include <design/motion/Animated.h>

#include <QWidget>

// The bubble of a Tip: one line of text on the tooltip colour, drawn over everything else in
// the window. It never takes the pointer. One that shows outside its window is a frameless
// tool window of its own that takes no input; it has no shadow, since without a compositor
// nothing could show through it.
class TipBubble : public QWidget {
    Q_OBJECT
public:
    TipBubble(QWidget* window, bool outside = false);

    bool isOutside() const { return m_outside; }
    void setText(const QString& text);
    QString text() const { return m_text; }
    // The bubble's own size, without the room its shadow takes around it.
    QSizeF bubbleSize() const { return sizeFor(m_text); }
    static QSizeF sizeFor(const QString& text);
    // Places the bubble (not its shadow) at `frame`, in the parent's coordinates, or on the
    // screen for one outside its window.
    void place(const QRectF& frame);
    // Fades in or out; one outside its window comes and goes at once.
    void setVisibleAnimated(bool visible);
    bool isShowing() const { return m_opacity.target() > 0; }

    // Room around the bubble for its shadow.
    static constexpr int margin = 12;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int shadowRoom() const { return m_outside ? 0 : margin; }

    QString m_text;
    bool m_outside;
    QPointF m_offset; // sub-pixel part of the placement
    Animated<double> m_opacity{0.0, this};
};
