/*
 * Paints a 24 by 24 icon button whose background and ink follow the hover level and which shrinks
 * while pressed.
 */
#include <panels/StepButton.h>

#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/icons/Icon.h>
#include <design/kit/Tip.h>
#include <design/motion/Animated.h>

#include <QPainter>
#include <QPainterPath>

StepButton::StepButton(Lucide icon, const QString& name, bool disabled,
                       std::function<void()> action, QWidget* parent)
    : Pressable(std::move(action), parent), m_icon(icon), m_name(name) {
    setHoverAnimation(Theme::hover());
    setFixedSize(24, 24);
    setDisabled(disabled);
}

// Switches the widget and its tooltip together. QWidget's function of this name is not virtual, so
// a call through a base pointer would leave the tooltip unchanged.
void StepButton::setDisabled(bool disabled) {
    setEnabled(!disabled);
    Tip::install(this, m_name, false, Qt::AlignRight, 6, !disabled);
    update();
}

void StepButton::paintEvent(QPaintEvent*) {
    const bool enabled = isEnabled();
    const double hover = enabled ? hoverLevel() : 0.0;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (enabled && pressLevel() > 0) {
        // A full press gives 0.9. The translations around it put the fixed point at the centre, so
        // the 24 wide square shrinks to 21.6 with 1.2 free on either side.
        const double scale = 1 - 0.1 * pressLevel();
        p.translate(12, 12);
        p.scale(scale, scale);
        p.translate(-12, -12);
    }
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, 24, 24), 5, 5);
    p.fillPath(shape, toQColor(Theme::fillHover.opacity(hover)));
    const RGBA ink = enabled ? interpolate(Theme::ink2, Theme::ink, hover) : Theme::inkDisabled;
    Icon::draw(p, QRectF(6, 6, 12, 12), m_icon, toQColor(ink), 1.75);
}
