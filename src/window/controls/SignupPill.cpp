/*
 * Draws a rounded, fixed-size text button whose fill follows the eased hover level and whose whole
 * face shrinks while pressed.
 */
#include <window/controls/SignupPill.h>

#include <design/RGBAColor.h>
#include <design/Theme.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
constexpr double sidePad = 12;
constexpr double pillHeight = 32;
constexpr double radius = 7;
constexpr double pressedScale = 0.96;

// Measuring and painting both take the font from here; if they differed, the text would no longer
// match the width in sizeHint().
QFont pillFont() {
    return Theme::ui(13, QFont::Medium);
}
} // namespace

SignupPill::SignupPill(std::function<void()> action, QWidget* parent)
    : Pressable(std::move(action), parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(text());
    setCursor(Qt::PointingHandCursor);
    setHoverAnimation(Theme::hover());
    setFixedSize(sizeHint());
}

QSize SignupPill::sizeHint() const {
    const double textWidth = QFontMetricsF(pillFont()).horizontalAdvance(text());
    // Rounded up so the padding is never squeezed: a text 46.3 wide needs 70.3 and gets 71.
    return {int(std::ceil(textWidth + 2 * sidePad)), int(pillHeight)};
}

void SignupPill::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    if (isPressed()) {
        // Scales about the centre: a box 100 wide is drawn 96 wide, 2 in from each side. The
        // widget's own rectangle stays the same.
        p.translate(box.center());
        p.scale(pressedScale, pressedScale);
        p.translate(-box.center());
    }
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    p.fillPath(shape, toQColor(interpolate(Theme::fill, Theme::fillHover, hoverLevel())));
    p.setFont(pillFont());
    p.setPen(toQColor(Theme::ink));
    p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text());
}
