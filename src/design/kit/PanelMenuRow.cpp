#include <design/kit/PanelMenuRow.h>

#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/icons/Icon.h>
#include <design/kit/MenuState.h>
#include <design/kit/PanelMenu.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
constexpr RGBA dangerInk = RGBA::fromRgb(0xFFA39A);
constexpr RGBA red = RGBA::fromRgb(0xF87171);
constexpr double padX = 10, padY = 7, iconSize = 14, spacing = 9;
} // namespace

PanelMenuRow::PanelMenuRow(const PanelMenuItem& item, PanelMenu* menu)
    : Pressable({}, menu), m_item(item), m_menu(menu) {
    // The function holds its own copy of the item: the item's action may delete this row and
    // its menu (an entry that removes the row it belongs to), and must not run from freed
    // memory; closing goes to the menus' state, which outlives every menu.
    setAction([item = m_item, menus = &menu->menus()] {
        if (item.action)
            item.action();
        if (item.closes)
            menus->close();
    });
    setAccessibleName(item.title);
    setAccessibleRole(QAccessible::MenuItem);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

bool PanelMenuRow::isRed() const {
    return m_item.danger && (isHovered() || m_item.armed);
}

QSize PanelMenuRow::sizeHint() const {
    const QFontMetricsF metrics(Theme::ui(13));
    const double content = std::max(iconSize, metrics.height());
    return {int(std::ceil(2 * padX + iconSize + spacing + metrics.horizontalAdvance(m_item.title))),
            int(std::ceil(content + 2 * padY))};
}

void PanelMenuRow::paintEvent(QPaintEvent*) {
    const bool hovered = isHovered();
    const bool pressed = isPressed();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Share the menu's appearing fade and scale.
    p.setOpacity(m_menu->appearOpacity());
    const QPointF at = pos();
    p.setTransform(QTransform::fromTranslate(at.x(), at.y()) * m_menu->appearTransform() *
                   QTransform::fromTranslate(-at.x(), -at.y()));

    const bool isRedNow = isRed();
    std::optional<RGBA> background;
    if (isRedNow)
        background = red.opacity(pressed ? 0.2 : (m_item.armed ? 0.16 : 0.13));
    else if (hovered)
        background = pressed ? Theme::menuRowPressed : Theme::menuRowHover;
    if (background) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 6, 6);
        p.fillPath(shape, toQColor(*background));
    }

    const RGBA ink = isRedNow ? dangerInk : (hovered ? Theme::ink : Theme::inkRow);
    const double midY = height() / 2.0;
    Icon::draw(p, QRectF(padX, midY - iconSize / 2, iconSize, iconSize), m_item.icon,
               toQColor(ink.opacity(0.8)), 1.75);
    p.setFont(Theme::ui(13));
    p.setPen(toQColor(ink));
    const double x = padX + iconSize + spacing;
    p.drawText(QRectF(x, 0, width() - x - padX, height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_item.title);
}
