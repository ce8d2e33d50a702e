#pragma once

#include "Animated.h"

#include <QWidget>

// The bubble of a Tip: one line of text on the tooltip colour, drawn over everything else in
// the window. It never takes the pointer.
class TipBubble : public QWidget {
    Q_OBJECT
public:
    explicit TipBubble(QWidget* window);

    void setText(const QString& text);
    QString text() const { return m_text; }
    // The bubble's own size, without the room its shadow takes around it.
    QSizeF bubbleSize() const { return sizeFor(m_text); }
    static QSizeF sizeFor(const QString& text);
    // Places the bubble (not its shadow) at `frame`, in the parent's coordinates.
    void place(const QRectF& frame);
    // Fades in or out.
    void setVisibleAnimated(bool visible);
    bool isShowing() const { return m_opacity.target() > 0; }

    // Room around the bubble for its shadow.
    static constexpr int margin = 12;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QPointF m_offset; // sub-pixel part of the placement
    Animated<double> m_opacity{0.0, this};
};
