/*
 * Draws a tab whose width, title and fill follow one animated level, from 0 for the icon alone to
 * 1 for selected, with hover mixed into the colours. setOn() moves the level. paintEvent() reads
 * it on each frame and asks the layout for room when the width has changed, so painting is what
 * drives the widening.
 */
#include <window/sidebar/TabButton.h>

#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/icons/Icon.h>
#include <design/kit/Tip.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
constexpr double inset = 9;
constexpr double iconSide = 15;
constexpr double spacing = 8;
constexpr double tabHeight = 32;
constexpr double titleShift = 14;
} // namespace

TabButton::TabButton(PanelView tab, bool on, std::function<void()> action, QWidget* parent)
    : Pressable(std::move(action), parent), m_tab(tab), m_on(on), m_onLevel(on ? 1.0 : 0.0, this) {
    setAttribute(Qt::WA_TranslucentBackground);
    setHoverAnimation(Theme::hover());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Tip::install(this, PanelViews::title(tab), false, Qt::AlignHCenter, 6, !on);
    setAccessibleRole(QAccessible::PageTab);
    setAccessibleOn(on);
    // Taken now so that the first paint does not ask for a layout the initial size already
    // satisfies.
    m_hintWidth = sizeHint().width();
}

void TabButton::setOn(bool on, bool animated) {
    if (on == m_on)
        return;
    m_on = on;
    if (animated)
        m_onLevel.animate(on ? 1.0 : 0.0, Theme::ease(0.35));
    else
        m_onLevel.set(on ? 1.0 : 0.0);
    // A selected tab shows its title, so its tooltip would only repeat it.
    if (Tip* tip = Tip::of(this))
        tip->setEnabled(!on);
    setAccessibleOn(on);
    updateGeometry();
    update();
}

double TabButton::titleWidth() const {
    return QFontMetricsF(Theme::ui(14, QFont::DemiBold))
        .horizontalAdvance(PanelViews::title(m_tab));
}

QSize TabButton::sizeHint() const {
    const double level = m_onLevel.value();
    // With a title 40 wide, level 0 gives 9 + 15 + 9 = 33 and level 1 gives 33 + 8 + 40 = 81.
    const double w = inset + iconSide + level * (spacing + titleWidth()) + inset;
    return {int(std::ceil(std::max(32.0, w))), int(tabHeight)};
}

void TabButton::paintEvent(QPaintEvent*) {
    // The button widens with its title; the row takes the new width frame by frame.
    if (sizeHint().width() != m_hintWidth) {
        m_hintWidth = sizeHint().width();
        updateGeometry();
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double level = m_onLevel.value();
    const double hover = hoverLevel();

    // At level 1 the blend is all selected fill, so hovering no longer changes the background.
    const RGBA back = level > 0 ? interpolate(Theme::fillHover.opacity(hover), Theme::fill, level)
                                : Theme::fillHover.opacity(hover);
    if (back.a > 0) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 7, 7);
        p.fillPath(shape, toQColor(back));
    }
    const QColor ink = toQColor(interpolate(Theme::ink3, Theme::ink, std::max(level, hover)));
    Icon::draw(p, QRectF(inset, (tabHeight - iconSide) / 2, iconSide, iconSide),
               PanelViews::icon(m_tab), ink, 1.75);
    if (level > 0) {
        p.setOpacity(level);
        p.setFont(Theme::ui(14, QFont::DemiBold));
        p.setPen(ink);
        // The title comes to rest at 9 + 15 + 8 = 32; at level 0.5 it is still 7 to the right, at
        // 39.
        const double x = inset + iconSide + spacing + titleShift * (1 - level);
        p.drawText(QRectF(x, 0, titleWidth() + 2, tabHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   PanelViews::title(m_tab));
    }
}
