/*
 * Builds a pressable row from a style and a caller's action, painting its background, divider,
 * text and detail itself while a child chevron shows the open state. That state lives in the
 * chevron alone, so isOpen() and setOpen() pass straight through to it. A press runs the action,
 * and the row does not flip itself: it compares the state before and after the action to decide
 * whether there is something to announce. Hover and press come from the base class, and
 * stateChanged() carries the hover colour over to the chevron.
 */
#include <notes/DisclosureRow.h>

#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/access/Announcer.h>
#include <design/kit/Chevron.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <cmath>

namespace {
constexpr double padX = 10, radius = 8;
}

DisclosureRow::DisclosureRow(const Style& style, std::function<void()> action, QWidget* parent)
    : Pressable(
          [this, action = std::move(action)] {
              // The action may delete this row, so its members are touched afterwards only if this
              // pointer still holds.
              const QPointer<DisclosureRow> self(this);
              const bool wasOpen = isOpen();
              if (action)
                  action();
              // Qt's bridge does not carry a change of the expanded state: a screen reader
              // is told in words.
              if (self && isOpen() != wasOpen)
                  m_news->announce(isOpen() ? tr("Expanded") : tr("Collapsed"));
          },
          parent),
      m_style(style), m_chevron(new Chevron(false, style.chevronSize, this)),
      m_news(new Announcer(QString(), this)) {
    setFixedHeight(int(style.rowHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_chevron->resize(m_chevron->sizeHint());
    // Centres the chevron, with halves rounded up: a row 34 high and a chevron 15 high give 9.5,
    // which becomes 10.
    m_chevron->move(int(padX), int(std::lround((style.rowHeight - m_chevron->height()) / 2)));
    // Gives the chevron its resting colour before any hover has reported a change.
    stateChanged();
}

void DisclosureRow::setText(const QString& text, const QString& detail) {
    if (text == m_text && detail == m_detail)
        return;
    m_text = text;
    m_detail = detail;
    setAccessibleName(text);
    updateGeometry();
    update();
}

bool DisclosureRow::isOpen() const {
    return m_chevron->isOpen();
}

void DisclosureRow::setOpen(bool open) {
    m_chevron->setOpen(open);
}

QSize DisclosureRow::sizeHint() const {
    const QFontMetricsF metrics(Theme::ui(m_style.fontSize));
    // Only the text counts towards the width, not the detail. With a chevron of 16, a spacing of
    // 12 and a text 80 wide, the hint is 20 + 16 + 12 + 80 = 128.
    const double text = metrics.horizontalAdvance(m_text);
    return {int(std::ceil(2 * padX + m_style.chevronSize + m_style.spacing + text)),
            int(m_style.rowHeight)};
}

QSize DisclosureRow::minimumSizeHint() const {
    return sizeHint();
}

void DisclosureRow::stateChanged() {
    QPalette palette = m_chevron->palette();
    palette.setColor(QPalette::WindowText, toQColor(isHovered() ? Theme::ink : Theme::ink2));
    m_chevron->setPalette(palette);
}

void DisclosureRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isPressed() || isHovered()) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), radius, radius);
        p.fillPath(shape, toQColor(isPressed() ? Theme::fillHover : Theme::rowHover));
    } else if (m_style.rule) {
        p.fillRect(QRectF(padX, 0, width() - 2 * padX, 1), toQColor(Theme::divider));
    }
    const QFont font = Theme::ui(m_style.fontSize);
    p.setFont(font);
    p.setPen(toQColor(isHovered() ? Theme::ink : Theme::ink2));
    double x = padX + m_style.chevronSize + m_style.spacing;
    const auto line = [&](double from) { return QRectF(from, 0, width() - from - padX, height()); };
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    p.drawText(line(x), flags, m_text);
    if (m_detail.isEmpty())
        return;
    // The detail starts one spacing after the text, measured in the font the text was drawn with.
    x += QFontMetricsF(font).horizontalAdvance(m_text) + m_style.spacing;
    p.setPen(toQColor(Theme::ink3));
    p.drawText(line(x), flags, m_detail);
}
