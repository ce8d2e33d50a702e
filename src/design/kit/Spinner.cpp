/*
 * Draws an icon rotated about the widget's centre by an animated angle. Showing the widget starts
 * an endless move from 0 to 360 degrees, which keeps the widget repainting, and each paint reads
 * the angle for that moment. Hiding it puts the angle to rest and so ends the repaints.
 */
#include <design/kit/Spinner.h>

#include <design/icons/Icon.h>

#include <QHideEvent>
#include <QPainter>
#include <QShowEvent>

#include <cmath>

Spinner::Spinner(double size, double stroke, QWidget* parent)
    : QWidget(parent), m_size(size), m_stroke(stroke) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Spinner::setColor(const QColor& colour) {
    if (m_colour == colour)
        return;
    m_colour = colour;
    update();
}

QSize Spinner::sizeHint() const {
    // Rounded up so that a fractional icon size still fits: 14.5 asks for 15.
    const int side = int(std::ceil(m_size));
    return {side, side};
}

void Spinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Minimising and restoring the window arrive as spontaneous events: the turn goes on.
    if (event->spontaneous())
        return;
    // animate() ignores a target it already has, so going back to 0 first makes 360 a new one.
    m_angle.set(0);
    m_angle.animate(360, Animation::linear(1).repeatingForever());
}

void Spinner::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    // Stops the frames; the next show starts from upright.
    m_angle.set(0);
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPointF centre(width() / 2.0, height() / 2.0);
    painter.translate(centre);
    painter.rotate(m_angle.value());
    painter.translate(-centre);
    const QRectF frame(centre.x() - m_size / 2, centre.y() - m_size / 2, m_size, m_size);
    Icon::draw(painter, frame, Lucide::loaderCircle,
               m_colour.value_or(palette().color(QPalette::WindowText)), m_stroke);
}
