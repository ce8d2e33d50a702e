/*
 * Paints a figure above its label on a rounded tile and tells the layout how much height that
 * takes. The number is turned into text once, in set(), and the length of that text picks the
 * digit size used by both the size hint and the painting. A change of digit size therefore needs a
 * new layout, while other changes only need a repaint.
 */
#include <panels/StatTile.h>

#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/access/AccessibleRole.h>
#include <design/access/FocusRing.h>

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
constexpr double padX = 12, padTop = 14, padBottom = 12, gap = 6, labelSize = 11.5;
// A label that does not fit shrinks down to this share of its size before it is cut.
constexpr double leastScale = 0.8;

// Rounded up to a whole height; the size hint and the painting both use it, so they agree on the
// label's line.
double labelHeight() {
    return std::ceil(QFontMetricsF(Theme::ui(labelSize)).height());
}
} // namespace

StatTile::StatTile(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    AccessibleRole::set(this, QAccessible::StaticText); // read as its figure and label
    // Tab only: a click on a figure has nothing to do.
    setFocusPolicy(Qt::TabFocus);
}

void StatTile::set(qint64 value, const QString& label, const QString& spoken) {
    // Done before the early return, as the spoken sentence can change while the figure and label
    // stay the same.
    setAccessibleName(spoken);
    // Group separators count as characters: 1234 becomes "1,234" in an English locale, five
    // characters, and gets the smaller digits.
    const QString text = QLocale().toString(value);
    if (text == m_value && label == m_label)
        return;
    // Compared before m_value is overwritten. Going from 5 to 12 keeps the height; going from 999
    // to 1000 makes the tile 8 lower.
    const bool resized = (text.size() >= 4) != (m_value.size() >= 4);
    m_value = text;
    m_label = label;
    if (resized)
        updateGeometry();
    update();
}

double StatTile::valueSize() const {
    return m_value.size() >= 4 ? 30 : 38;
}

QSize StatTile::sizeHint() const {
    // The three tiles share the row: each asks for the same width.
    return {96, int(padTop + valueSize() + gap + labelHeight() + padBottom)};
}

QSize StatTile::minimumSizeHint() const {
    return {int(2 * padX), sizeHint().height()};
}

void StatTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 10, 10);
    p.fillPath(shape, toQColor(Theme::fillInset));

    const double inner = width() - 2 * padX;
    const double size = valueSize();
    p.setFont(Theme::digits(size));
    p.setPen(toQColor(Theme::ink));
    p.drawText(QRectF(padX, padTop, inner, size), Qt::AlignLeft | Qt::AlignVCenter, m_value);

    QFont font = Theme::ui(labelSize);
    const double natural = QFontMetricsF(font).horizontalAdvance(m_label);
    // With 72 available, a label 80 wide is scaled by 0.9 and fits; one 100 wide would need 0.72,
    // stops at 0.8 and is cut with an ellipsis below.
    if (natural > inner && natural > 0)
        font.setPointSizeF(font.pointSizeF() * std::max(leastScale, inner / natural));
    const QFontMetricsF metrics(font);
    p.setFont(font);
    p.setPen(toQColor(Theme::ink3));
    const QRectF line(padX, padTop + size + gap, inner, labelHeight());
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               metrics.elidedText(m_label, Qt::ElideRight, inner));
    if (hasFocus())
        paintFocusRing(p, focusRingPath(QRectF(rect())), this);
}

void StatTile::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void StatTile::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}
