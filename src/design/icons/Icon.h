#pragma once

#include <design/icons/Lucide.h>

#include <QColor>
#include <QWidget>

#include <optional>

class QPainter;

// One line icon, `size` points square, drawn in a single colour: the one given with setColor,
// else the palette's WindowText, which the container sets. `stroke` is in units of the icon's
// 24 x 24 grid, so lines thicken with the size; `filled` also fills the shapes.
class Icon : public QWidget {
    Q_OBJECT
public:
    explicit Icon(Lucide icon, double size = 15, double stroke = 2, bool filled = false,
                  QWidget* parent = nullptr);

    Lucide icon() const { return m_icon; }
    double iconSize() const { return m_size; }
    double stroke() const { return m_stroke; }
    bool filled() const { return m_filled; }

    void setColor(const QColor& colour);

    QSize sizeHint() const override;

    // Draws the icon stretched over `frame` in `colour`. Drawn views use this directly.
    static void draw(QPainter& painter, const QRectF& frame, Lucide icon, const QColor& colour,
                     double stroke = 2, bool filled = false);

    // The cache key: raw value, stroke and fill, e.g. "check-2.0-false".
    static QString cacheKey(Lucide icon, double stroke, bool filled);
    // The SVG document drawn for the icon, black on transparent.
    static QByteArray document(Lucide icon, double stroke, bool filled);
    // A number in its shortest form that reads back the same, with at least one digit after
    // the point: 2 gives "2.0", 2.25 "2.25".
    static QString numberText(double value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Lucide m_icon;
    double m_size;
    double m_stroke;
    bool m_filled;
    std::optional<QColor> m_colour;
};
