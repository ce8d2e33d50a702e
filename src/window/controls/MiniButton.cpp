/*
 * Paints a round button in a fixed 32-point space and maps that onto whatever size the view scale
 * gives the widget. The setters store state and ask for a repaint; a new name goes to the tooltip
 * instead. Hover drives the circle behind the label, while the label's colour also answers to the
 * active flag.
 */
#include <window/controls/MiniButton.h>

#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/kit/Tip.h>

#include <QPainter>
#include <QPainterPath>

#include <cmath>

MiniButton::MiniButton(const QString& name, ControlLabel label, std::function<void()> action,
                       bool on, double tipGap, QWidget* parent)
    : Pressable(std::move(action), parent), m_name(name), m_label(std::move(label)), m_on(on),
      m_tipGap(tipGap) {
    setAttribute(Qt::WA_TranslucentBackground);
    // Hover eases; the press scale follows at once.
    setHoverAnimation(Theme::hover());
    setFixedSize(sizeHint());
    Tip::install(this, m_name, false, Qt::AlignHCenter, m_tipGap);
}

QSize MiniButton::sizeHint() const {
    // Rounded to whole pixels: a scale of 0.8 gives 25.6, so the button is 26 wide.
    const int side = int(std::lround(32 * m_viewScale));
    return {side, side};
}

void MiniButton::setViewScale(double scale) {
    if (scale == m_viewScale)
        return;
    m_viewScale = scale;
    // The fixed size has to change with the scale, because both the click area and the painting
    // follow the widget's size.
    setFixedSize(sizeHint());
    update();
}

void MiniButton::setName(const QString& name) {
    if (name == m_name)
        return;
    m_name = name;
    Tip::install(this, m_name, false, Qt::AlignHCenter, m_tipGap);
}

void MiniButton::setOn(bool on) {
    if (on == m_on)
        return;
    m_on = on;
    update();
}

void MiniButton::setLabel(ControlLabel label) {
    m_label = std::move(label);
    update();
}

void MiniButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn at its natural 32 points in a frame scaled to the widget.
    p.scale(width() / 32.0, height() / 32.0);
    const QPointF centre(16, 16);
    if (isPressed()) {
        p.translate(centre);
        p.scale(0.9, 0.9);
        p.translate(-centre);
    }
    const double hover = hoverLevel();
    if (hover > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(toQColor(Theme::fillHover.opacity(hover)));
        p.drawEllipse(QRectF(0, 0, 32, 32));
    }
    const double lit = m_on ? 1.0 : hover;
    m_label.draw(p, QRectF(0, 0, 32, 32), toQColor(interpolate(Theme::ink2, Theme::ink, lit)));
}

QPainterPath MiniButton::focusRingShape() const {
    // Round, along the edge of the circle the hover fills.
    const double inset = Theme::focusRingWidth / 2;
    QPainterPath path;
    path.addEllipse(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
    return path;
}
