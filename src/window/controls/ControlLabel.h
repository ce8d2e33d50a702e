#pragma once

#include <design/icons/Lucide.h>

#include <QColor>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

// What the small timer buttons show inside their capsule or circle: a line icon, or a short
// text such as "+5" in the interface face with even digits.
struct ControlLabel {
    std::optional<Lucide> icon;
    double size = 12;
    double stroke = 2;
    bool filled = false;
    QString text;

    static ControlLabel glyph(Lucide icon, double size, double stroke, bool filled) {
        return {icon, size, stroke, filled, {}};
    }
    static ControlLabel caption(const QString& text) { return {std::nullopt, 12, 2, false, text}; }

    // Width of the label itself, before any margin.
    double width() const;
    // Draws the label centred in `frame`.
    void draw(QPainter& painter, const QRectF& frame, const QColor& colour) const;
};
