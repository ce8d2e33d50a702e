/*
 * Paints one line of text in a rounded bubble, either as an overlay child or as a window of its
 * own. The constructor's choice decides the rest: the overlay keeps room for its shadow and fades
 * through m_opacity, while the separate window has no such room, is masked to its shape and stays
 * opaque. The mask in place() is sized from the text, so setText() has to come before place().
 */
#include <design/kit/TipBubble.h>

#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/paint/Shadow.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
constexpr double padX = 8, padY = 5, radius = 6;
const Animation fade = Animation::easeOut(0.12);
} // namespace

TipBubble::TipBubble(QWidget* window, bool outside)
    : QWidget(window, outside ? Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                    Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus
                              : Qt::WindowFlags()),
      m_outside(outside) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    if (outside) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        // paintEvent() draws nothing at opacity 0 and setVisibleAnimated() never fades this kind,
        // so it starts opaque.
        m_opacity.set(1);
    }
    // An explicit hide keeps Qt from showing the overlay along with its parent.
    hide();
}

void TipBubble::setText(const QString& text) {
    m_text = text;
    update();
}

QSizeF TipBubble::sizeFor(const QString& text) {
    const QFontMetricsF metrics(Theme::ui(11.5));
    return {std::ceil(metrics.horizontalAdvance(text)) + 2 * padX,
            std::ceil(metrics.height()) + 2 * padY};
}

void TipBubble::place(const QRectF& frame) {
    const int room = shadowRoom();
    // The widget sits on whole pixels and m_offset keeps the fraction. With room 12, a frame at x
    // 100.5 and 50 wide gives origin 88, offset 0.5 and width 51 + 24 = 75.
    const QPoint origin(int(std::floor(frame.x())) - room, int(std::floor(frame.y())) - room);
    m_offset = frame.topLeft() - QPointF(origin) - QPointF(room, room);
    setGeometry(QRect(origin, QSize(int(std::ceil(frame.width() + m_offset.x())) + 2 * room,
                                    int(std::ceil(frame.height() + m_offset.y())) + 2 * room)));
    if (m_outside) {
        // A window has square corners of its own: the rounded shape cuts them off.
        QPainterPath shape;
        shape.addRoundedRect(QRectF(m_offset, bubbleSize()), radius, radius);
        setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
}

void TipBubble::setVisibleAnimated(bool visible) {
    if (m_outside) {
        setVisible(visible);
        return;
    }
    // Only the fade in changes visibility; after a fade out the widget stays shown but paints
    // nothing.
    if (visible)
        show();
    m_opacity.animate(visible ? 1.0 : 0.0, fade);
}

void TipBubble::paintEvent(QPaintEvent*) {
    const double opacity = m_opacity.value();
    if (opacity <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity);
    const QRectF bubble(QPointF(shadowRoom(), shadowRoom()) + m_offset, bubbleSize());
    if (!m_outside)
        drawShadow(p, bubble, radius, 6, {0, 4}, Theme::shadow);
    QPainterPath path;
    path.addRoundedRect(bubble, radius, radius);
    p.fillPath(path, toQColor(Theme::tooltip));
    // The border lies inside the shape: a 1-point line centred half a point in.
    p.setPen(QPen(toQColor(Theme::tooltipEdge), 1));
    p.drawRoundedRect(bubble.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    p.setFont(Theme::ui(11.5));
    p.setPen(toQColor(Theme::tooltipText));
    p.drawText(bubble.adjusted(padX, padY, -padX, -padY), Qt::AlignCenter | Qt::TextSingleLine,
               m_text);
}
