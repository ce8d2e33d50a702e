#include <account/StatusDot.h>

#include <design/Accent.h>
#include <design/RGBAColor.h>
#include <design/paint/Shadow.h>

#include <QEvent>
#include <QPainter>
#include <QShowEvent>

#include <cmath>

StatusDot::StatusDot(std::optional<RGBA> colour, bool glow, bool pulsing, QWidget* parent)
    : QWidget(parent), m_colour(colour), m_glow(glow), m_pulsing(pulsing) {
    // The widget holds the glow around the dot, so the glow is never cut off.
    const int side = int(std::ceil(diameter + 2 * glowRadius));
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

RGBA StatusDot::colour() const {
    return m_colour.value_or(accentOf(this));
}

double StatusDot::opacity() const {
    if (!m_pulsing)
        return 1;
    const double phase = m_phase.value();
    // There and back: each half of the cycle eases in and out over one second.
    const double leg = phase < 0.5 ? 2 * phase : 2 - 2 * phase;
    return 1 - 0.5 * Animation::easeInOut(1).progress(leg);
}

QSize StatusDot::sizeHint() const {
    return size();
}

void StatusDot::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_pulsing || event->spontaneous())
        return;
    // Starts at full opacity each time it is shown.
    m_phase.set(0);
    m_phase.animate(1, Animation::linear(2).repeatingForever());
}

void StatusDot::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        m_phase.set(0); // no frames while hidden
}

void StatusDot::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        update(); // the accent
}

void StatusDot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity());
    const RGBA fill = colour();
    const QRectF dot((width() - diameter) / 2, (height() - diameter) / 2, diameter, diameter);
    if (m_glow)
        drawShadow(p, dot, diameter / 2, glowRadius, QPointF(0, 0), fill);
    p.setPen(Qt::NoPen);
    p.setBrush(toQColor(fill));
    p.drawEllipse(dot);
}
