/*
 * Fills a rounded rectangle the size of the widget, which is translucent so that the corners
 * outside the curve show what lies behind it.
 */
#include <panels/InsetWell.h>

#include <design/RGBAColor.h>
#include <design/Theme.h>

#include <QPainter>
#include <QPainterPath>

InsetWell::InsetWell(double radius, QWidget* parent) : QWidget(parent), m_radius(radius) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void InsetWell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    p.fillPath(shape, toQColor(Theme::fillInset));
}
