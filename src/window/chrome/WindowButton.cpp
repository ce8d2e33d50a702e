/*
 * Draws a round dot and turns a left click on it into a signal. The pointer handlers set the hover
 * and pressed flags and ask for a repaint; painting reads those flags and the kind to choose
 * colour and glyph. A click counts only if the pressed flag is still set at a release inside the
 * button.
 */
#include <window/chrome/WindowButton.h>

#include <window/chrome/WindowButtonAccessible.h>

#include <design/RGBAColor.h>
#include <design/Theme.h>

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>

WindowButton::WindowButton(Kind kind, QWidget* parent) : QWidget(parent), m_kind(kind) {
    // A function-local static runs its initialiser once, so the accessibility factory is
    // registered by the first button and not again for the others.
    static const bool accessible = [] {
        QAccessible::installFactory(&WindowButtonAccessible::factory);
        return true;
    }();
    Q_UNUSED(accessible);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
    setCursor(Qt::ArrowCursor);
    setAccessibleName(kind == Kind::Close      ? QStringLiteral("Close")
                      : kind == Kind::Minimise ? QStringLiteral("Minimise")
                                               : QStringLiteral("Zoom"));
}

void WindowButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // One point is left free on each side, so the 14-point widget holds a dot 12 points across.
    const QRectF dot = QRectF(rect()).adjusted(1, 1, -1, -1);
    RGBA fill = m_hover ? Theme::fillHover : Theme::stroke;
    if (m_hover) {
        fill = m_kind == Kind::Close      ? RGBA::fromRgb(0xFF5F57)
               : m_kind == Kind::Minimise ? RGBA::fromRgb(0xFEBC2E)
                                          : RGBA::fromRgb(0x28C840);
    }
    QColor colour = toQColor(fill);
    // A factor of 120 divides the colour's brightness by 1.2, whichever fill was chosen above.
    if (m_down)
        colour = colour.darker(120);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(dot);
    if (!m_hover)
        return;
    QPen pen(toQColor(Theme::onAccent), 1.2);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    const QPointF c = dot.center();
    // For the 12-point dot this is 2.64, so a glyph's strokes span 5.28 points each way around the
    // centre.
    const double r = dot.width() * 0.22;
    switch (m_kind) {
    case Kind::Close:
        p.drawLine(c + QPointF(-r, -r), c + QPointF(r, r));
        p.drawLine(c + QPointF(-r, r), c + QPointF(r, -r));
        break;
    case Kind::Minimise:
        p.drawLine(c + QPointF(-r, 0), c + QPointF(r, 0));
        break;
    case Kind::Zoom:
        p.drawLine(c + QPointF(-r, 0), c + QPointF(r, 0));
        p.drawLine(c + QPointF(0, -r), c + QPointF(0, r));
        break;
    }
}

void WindowButton::enterEvent(QEnterEvent*) {
    m_hover = true;
    update();
}

void WindowButton::leaveEvent(QEvent*) {
    m_hover = false;
    // Dropping the press here keeps a release that comes after the leave from counting as a click.
    m_down = false;
    update();
}

void WindowButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    m_down = true;
    update();
}

void WindowButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_down)
        return;
    m_down = false;
    update();
    // Qt keeps sending mouse events to the pressed widget while the button is held, so the release
    // can lie outside; that cancels the click.
    if (rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}
