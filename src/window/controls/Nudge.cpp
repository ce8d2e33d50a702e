/*
 * Paints a pill that fades and sinks, and sizes itself to its label. setShow cuts off or restores
 * input at once through applyShow, while m_level eases and paintEvent turns it into opacity and a
 * downward shift. A new label means a new size, hit area and accessible name, all set together.
 */
#include <window/controls/Nudge.h>

#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/icons/Icon.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
constexpr double padding = 14;
constexpr double spacing = 8;
} // namespace

Nudge::Nudge(bool show, std::function<void()> action, Label label, QWidget* parent)
    : Pressable(std::move(action), parent), m_show(show), m_label(std::move(label)),
      m_level(show ? 1.0 : 0.0, this) {
    setAttribute(Qt::WA_TranslucentBackground);
    setHoverAnimation(Theme::hover());
    setFixedSize(sizeHint());
    // pillRect reads the widget's width, so the size must be fixed first.
    setHitArea(pillRect());
    setAccessibleName(m_label.text);
    applyShow();
}

void Nudge::setShow(bool show) {
    if (show == m_show)
        return;
    m_show = show;
    m_level.animate(show ? 1.0 : 0.0, Theme::ease(0.5));
    applyShow();
}

void Nudge::setLabel(const Label& label) {
    m_label = label;
    setFixedSize(sizeHint());
    setHitArea(pillRect());
    setAccessibleName(m_label.text);
    update();
}

void Nudge::applyShow() {
    // A hidden pill lets clicks and hover through to what lies under it.
    setEnabled(m_show);
    setAttribute(Qt::WA_TransparentForMouseEvents, !m_show);
    update();
}

QRectF Nudge::pillRect() const {
    return {0, 0, double(width()), pillHeight};
}

QSize Nudge::sizeHint() const {
    double w = 2 * padding + QFontMetricsF(Theme::ui(13)).horizontalAdvance(m_label.text);
    // The gap counts only when text follows the icon. With a 13-point icon and text 100 wide the
    // sum is 28 + 13 + 8 + 100 = 149; with no text it is 41.
    if (m_label.icon)
        w += m_label.iconSize + (m_label.text.isEmpty() ? 0 : spacing);
    return {int(std::ceil(w)), int(pillHeight + drop)};
}

void Nudge::paintEvent(QPaintEvent*) {
    const double level = m_level.value();
    if (level <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(level);
    // At level 0.25 the pill sits 4.5 points down; the extra height from sizeHint keeps it from
    // being cut.
    p.translate(0, drop * (1 - level));

    const double hover = hoverLevel();
    const QRectF pill = pillRect();
    QPainterPath capsule;
    capsule.addRoundedRect(pill, pillHeight / 2, pillHeight / 2);
    p.fillPath(capsule, toQColor(interpolate(Theme::fill, Theme::fillHover, hover)));

    const QColor ink = toQColor(interpolate(Theme::ink2, Theme::ink, hover));
    double x = padding;
    if (m_label.icon) {
        const double s = m_label.iconSize;
        Icon::draw(p, QRectF(x, (pillHeight - s) / 2, s, s), *m_label.icon, ink,
                   m_label.iconStroke);
        x += s + spacing;
    }
    p.setFont(Theme::ui(13));
    p.setPen(ink);
    // The text may run into the right padding, which leaves some slack if it draws slightly wider
    // than measured.
    p.drawText(QRectF(x, 0, width() - x, pillHeight), Qt::AlignLeft | Qt::AlignVCenter,
               m_label.text);
}
