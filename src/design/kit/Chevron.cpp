/*
 * Shows a chevron that points down when closed and turns half a circle to point up when open. The
 * constructor sets the angle outright; setOpen animates it, and painting reads its current value.
 */
#include <design/kit/Chevron.h>

#include <design/Theme.h>
#include <design/icons/Icon.h>

#include <QPainter>

#include <cmath>

Chevron::Chevron(bool open, double size, QWidget* parent)
    : QWidget(parent), m_open(open), m_size(size), m_angle(open ? 180.0 : 0.0, this) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Chevron::setOpen(bool open) {
    if (open == m_open)
        return;
    m_open = open;
    m_angle.animate(open ? 180.0 : 0.0, Theme::ease(0.3));
}

QSize Chevron::sizeHint() const {
    const int side = int(std::ceil(m_size));
    return {side, side};
}

void Chevron::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPointF centre(width() / 2.0, height() / 2.0);
    // Moves the origin to the centre and back, so the icon turns in place rather than about the
    // widget's corner.
    p.translate(centre);
    p.rotate(m_angle.value());
    p.translate(-centre);
    Icon::draw(p, QRectF(centre.x() - m_size / 2, centre.y() - m_size / 2, m_size, m_size),
               Lucide::chevronDown, palette().color(QPalette::WindowText), 1.5);
}
