/*
 * Draws a single line of accent-coloured text and cross-fades it when the text changes. setText
 * keeps the outgoing text and restarts one level from 0; paintEvent draws the old text at 1 - t
 * and the new one at t, both on the same baseline.
 */
#include <notes/NoteCaption.h>

#include <design/Accent.h>
#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/access/AccessibleRole.h>

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

namespace {

QFont captionFont() {
    return Theme::ui(12);
}

} // namespace

NoteCaption::NoteCaption(const QString& text, QWidget* parent) : QWidget(parent), m_text(text) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    AccessibleRole::set(this, QAccessible::StaticText);
    setAccessibleName(text);
}

void NoteCaption::setText(const QString& text) {
    if (text == m_text)
        return;
    // Only one earlier text is kept: a change in the middle of a fade drops the one that was still
    // fading out.
    m_previous = m_text;
    m_text = text;
    setAccessibleName(text);
    m_fade.set(0.0);
    m_fade.animate(1.0, Animation::easeInOut(fadeSeconds));
}

QSize NoteCaption::sizeHint() const {
    const QMargins margins = contentsMargins();
    const double line = QFontMetricsF(captionFont()).height();
    return {margins.left() + margins.right(),
            int(std::ceil(std::max(minHeight, line))) + margins.top() + margins.bottom()};
}

void NoteCaption::paintEvent(QPaintEvent*) {
    const QRectF area = contentsRect();
    const QFont font = captionFont();
    const QFontMetricsF metrics(font);
    const double baseline = area.bottom() - metrics.descent();
    const RGBA accent = accentOf(this);
    const double t = m_fade.value();
    QPainter painter(this);
    painter.setFont(font);
    auto draw = [&](const QString& text, double opacity) {
        if (opacity <= 0 || text.isEmpty())
            return;
        painter.setPen(toQColor(accent.opacity(opacity)));
        painter.drawText(QPointF(area.left(), baseline),
                         metrics.elidedText(text, Qt::ElideRight, area.width()));
    };
    draw(m_previous, 1 - t);
    draw(m_text, t);
}

void NoteCaption::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        update();
}
