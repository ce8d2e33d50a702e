/*
 * Paints a fixed title beside a child chevron, followed by a count, and hands its action to the
 * pressable base class. The chevron holds the open state and the header holds the count; the
 * caller sets each through setOpen() and setCount(), since a press does no more than run the
 * action. Hover changes the colour of the title in paintEvent() and that of the chevron in
 * stateChanged().
 */
#include "HistoryHeader.h"

#include <Chevron.h>
#include <RGBAColor.h>
#include <Theme.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
constexpr double padX = 10, rowHeight = 34, chevronSize = 15, spacing = 8, radius = 8;
const QString title = QStringLiteral("Previous notes");
} // namespace

HistoryHeader::HistoryHeader(std::function<void()> action, QWidget* parent)
    : Pressable(std::move(action), parent), m_chevron(new Chevron(false, chevronSize, this)) {
    setFixedHeight(int(rowHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(title);
    m_chevron->resize(m_chevron->sizeHint());
    // Halves round up here: a chevron 15 high in the row of 34 leaves 9.5 above it, which becomes
    // 10.
    m_chevron->move(int(padX), int(std::lround((rowHeight - m_chevron->height()) / 2)));
    stateChanged();
}

void HistoryHeader::setOpen(bool open) {
    m_chevron->setOpen(open);
}

bool HistoryHeader::isOpen() const {
    return m_chevron->isOpen();
}

void HistoryHeader::setCount(qsizetype count) {
    if (count == m_count)
        return;
    // A repaint is enough, as the size hint leaves the count out and so does not change with it.
    m_count = count;
    update();
}

QSize HistoryHeader::sizeHint() const {
    const QFontMetricsF metrics(Theme::ui(12.5));
    return {int(std::ceil(2 * padX + chevronSize + spacing + metrics.horizontalAdvance(title))),
            int(rowHeight)};
}

QSize HistoryHeader::minimumSizeHint() const {
    return sizeHint();
}

void HistoryHeader::stateChanged() {
    // Starts from the chevron's present palette, so that only the text colour is replaced.
    QPalette palette = m_chevron->palette();
    palette.setColor(QPalette::WindowText, toQColor(isHovered() ? Theme::ink : Theme::ink2));
    m_chevron->setPalette(palette);
}

void HistoryHeader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isPressed() || isHovered()) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), radius, radius);
        p.fillPath(shape, toQColor(isPressed() ? Theme::fillHover : RGBA::white(0.05)));
    }
    const QFont font = Theme::ui(12.5);
    const QFontMetricsF metrics(font);
    p.setFont(font);
    p.setPen(toQColor(isHovered() ? Theme::ink : Theme::ink2));
    double x = padX + chevronSize + spacing;
    const QRectF line(x, 0, width() - x - padX, height());
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
    // A count of zero is not drawn, which leaves the title alone.
    if (m_count > 0) {
        // Moves past the title and one spacing, so the count stays clear of it whatever the font's
        // width.
        x += metrics.horizontalAdvance(title) + spacing;
        p.setPen(toQColor(Theme::ink3));
        p.drawText(QRectF(x, 0, width() - x - padX, height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QString::number(m_count));
    }
}
