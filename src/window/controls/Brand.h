#pragma once

#include <design/motion/Animated.h>

#include <QWidget>

// The product's mark and name at the left of the header: a small ring in the phase colour,
// open for the last 28 %, then "Larkspan". The ring eases to a new phase colour. Given less
// than its natural width, the name is cut with an ellipsis.
class Brand : public QWidget {
    Q_OBJECT
public:
    explicit Brand(QWidget* parent = nullptr);

    static constexpr double markFrame = 18;
    static constexpr double markSize = 13;
    static constexpr double spacing = 9;
    static constexpr double arcShare = 0.72;

    // The ring's colour as drawn now.
    RGBA arcColour() const { return m_accent.value(); }
    QRectF markRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The name as drawn at the current width.
    QString shownName() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Animated<RGBA> m_accent;
};
