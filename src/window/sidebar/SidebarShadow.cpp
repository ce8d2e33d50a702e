/*
 * Keeps a translucent sibling widget lined up under the sidebar and paints the shadow there. The
 * sidebar's move, resize, show, hide, parent and stacking events arrive through an event filter
 * and end in follow(), as does each change of strength. Painting reads only the eased strength and
 * the sidebar's size.
 */
#include <window/sidebar/SidebarShadow.h>

#include <design/Theme.h>
#include <design/paint/Shadow.h>

#include <QEvent>
#include <QPainter>

#include <cmath>

SidebarShadow::SidebarShadow(QWidget* sidebar)
    : QWidget(sidebar->parentWidget()), m_sidebar(sidebar), m_strength(0.0, this) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    sidebar->installEventFilter(this);
    follow();
}

double SidebarShadow::margin() const {
    // 35 * 2 + 24 = 94 pixels, the reach on the left, where the offset pushes the blur farthest;
    // the other sides get the same room.
    return std::ceil(radius * 2 - offsetX);
}

void SidebarShadow::setStrength(double strength, const Animation& animation) {
    m_strength.animate(strength, animation);
    follow();
}

void SidebarShadow::follow() {
    // The QPointer turns null once the sidebar is destroyed; the flag ends any nested call that
    // the changes below set off.
    if (!m_sidebar || m_following)
        return;
    m_following = true;
    if (parentWidget() != m_sidebar->parentWidget())
        setParent(m_sidebar->parentWidget());
    const int m = int(margin());
    setGeometry(m_sidebar->geometry().adjusted(-m, -m, m, m));
    // Target and current value are added so that a fade-out stays visible: target 0 with value 0.4
    // still counts.
    const bool visible =
        parentWidget() && !m_sidebar->isHidden() && m_strength.target() + m_strength.value() > 0;
    setVisible(visible);
    if (visible)
        stackUnder(m_sidebar);
    m_following = false;
}

bool SidebarShadow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_sidebar) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
        case QEvent::ZOrderChange:
            follow();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SidebarShadow::paintEvent(QPaintEvent*) {
    const double strength = m_strength.value();
    if (strength <= 0 || !m_sidebar)
        return;
    QPainter p(this);
    const double m = margin();
    const QRectF shape(m, m, m_sidebar->width(), m_sidebar->height());
    drawShadow(p, shape, 0, radius, QPointF(offsetX, 0), Theme::shadowDeep.opacity(strength));
}
