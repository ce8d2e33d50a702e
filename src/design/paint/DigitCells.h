#pragma once

#include <QFont>
#include <QPointF>
#include <QStringView>

class QPainter;

// Lays timer text out with every digit in a cell as wide as the font's widest digit, so a
// countdown never shifts sideways as its digits change, whatever the face. Other characters
// (the colon) keep their own advance.
class DigitCells {
public:
    DigitCells() = delete;

    // The widest advance among 0-9.
    static double cellWidth(const QFont& font);
    // The width of the text laid out in cells.
    static double width(QStringView text, const QFont& font);
    // Draws the text in cells with the painter's font, from `baselineStart` (the left end of
    // the baseline); each digit is centred in its cell. Returns the width drawn.
    static double draw(QPainter& painter, const QPointF& baselineStart, QStringView text);
};
