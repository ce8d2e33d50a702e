/*
 * Paints the menu's shadow from a sibling widget: follow() copies the menu's place and visibility,
 * and each paint reads its current size, opacity and scale.
 */
#include <design/kit/PanelMenuShadow.h>

#include <design/Theme.h>
#include <design/kit/PanelMenu.h>
#include <design/paint/Shadow.h>

#include <QPainter>

PanelMenuShadow::PanelMenuShadow(PanelMenu* menu) : QWidget(menu->parentWidget()), m_menu(menu) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void PanelMenuShadow::follow() {
    if (!m_menu)
        return;
    // stackUnder() needs a shared parent, and setParent() hides the widget, so this comes before
    // setVisible().
    if (parentWidget() != m_menu->parentWidget())
        setParent(m_menu->parentWidget());
    // A 176 by 100 menu gives 252 by 194.
    setGeometry(m_menu->geometry().adjusted(-reach, -reach, reach, reach + drop));
    setVisible(m_menu->isVisible());
    stackUnder(m_menu);
    update();
}

void PanelMenuShadow::paintEvent(QPaintEvent*) {
    if (!m_menu)
        return;
    QPainter p(this);
    p.setOpacity(m_menu->appearOpacity());
    const QPointF origin(reach, reach);
    p.setTransform(QTransform::fromTranslate(origin.x(), origin.y()));
    // Combined, not replaced: the scale applies first, in the menu's coordinates, then the shift
    // by `reach`.
    p.setTransform(m_menu->appearTransform(), true);
    drawShadow(p, QRectF(QPointF(0, 0), QSizeF(m_menu->size())), PanelMenu::radius, 25, {0, 18},
               Theme::shadowDeep);
}
