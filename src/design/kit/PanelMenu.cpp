#include <design/kit/PanelMenu.h>

#include <design/access/AccessibleRole.h>

#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/kit/MenuState.h>
#include <design/kit/PanelMenuRow.h>
#include <design/kit/PanelMenuShadow.h>

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr RGBA surfaceColour = RGBA::fromRgb(0x202022);
const Animation transition = Theme::hover();
} // namespace

PanelMenu::PanelMenu(MenuState& menus, QList<PanelMenuItem> items, double width, QWidget* parent)
    : QWidget(parent), m_menus(menus) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(int(padding), int(padding), int(padding), int(padding));
    layout->setSpacing(0);
    setFixedWidth(int(width));
    setAttribute(Qt::WA_NoMousePropagation); // clicks between rows stay in the menu
    AccessibleRole::set(this, QAccessible::PopupMenu);
    setItems(std::move(items));
}

PanelMenu::~PanelMenu() {
    delete m_shadow;
}

QList<PanelMenuRow*> PanelMenu::rows() const {
    QList<PanelMenuRow*> result;
    for (int i = 0; i < layout()->count(); ++i) {
        if (auto* row = qobject_cast<PanelMenuRow*>(layout()->itemAt(i)->widget()))
            result.append(row);
    }
    return result;
}

void PanelMenu::setItems(QList<PanelMenuItem> items) {
    const QList<PanelMenuRow*> old = rows();
    const int focused = focusedRow();
    for (PanelMenuRow* row : old)
        layout()->removeWidget(row);
    m_items = std::move(items);
    for (const PanelMenuItem& item : std::as_const(m_items)) {
        auto* row = new PanelMenuRow(item, this);
        layout()->addWidget(row);
        // A row added to a menu on screen would otherwise show only later, and the height
        // below would leave it out.
        row->show();
    }
    // The keyboard stays on the entry it was on ("Delete" armed into "Confirm delete"), handed
    // over before the old row hides: hiding it would send the focus on down the window.
    if (focused >= 0)
        focusRow(std::min(focused, int(m_items.size()) - 1));
    // The click that asked for the rebuild may still be running in one of the old rows.
    for (PanelMenuRow* row : old) {
        row->hide();
        row->deleteLater();
    }
    layout()->activate();
    // Width is fixed; the layout gives the height.
    setFixedHeight(layout()->totalSizeHint().height());
    update();
}

int PanelMenu::focusedRow() const {
    const QList<PanelMenuRow*> all = rows();
    for (int i = 0; i < all.size(); ++i)
        if (all[i]->hasFocus())
            return i;
    return -1;
}

void PanelMenu::focusRow(int index) {
    const QList<PanelMenuRow*> all = rows();
    if (all.isEmpty())
        return;
    if (index < 0)
        index += int(all.size());
    all[std::clamp(index, 0, int(all.size()) - 1)]->setFocus(Qt::TabFocusReason);
}

void PanelMenu::keyPressEvent(QKeyEvent* event) {
    const int count = int(rows().size());
    const int at = focusedRow();
    if (count == 0 || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QWidget::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Up:
        focusRow(at < 0 ? count - 1 : (at + count - 1) % count);
        break;
    case Qt::Key_Down:
        focusRow(at < 0 ? 0 : (at + 1) % count);
        break;
    case Qt::Key_Home:
        focusRow(0);
        break;
    case Qt::Key_End:
        focusRow(count - 1);
        break;
    case Qt::Key_Escape:
        m_menus.close();
        break;
    default:
        return QWidget::keyPressEvent(event);
    }
    event->accept();
}

bool PanelMenu::focusNextPrevChild(bool next) {
    // Tab goes round the entries: the menu floats over the window, apart from its order.
    const int count = int(rows().size());
    const int at = focusedRow();
    if (count == 0 || at < 0)
        return QWidget::focusNextPrevChild(next);
    focusRow((at + (next ? 1 : count - 1)) % count);
    return true;
}

QTransform PanelMenu::appearTransform() const {
    const double scale = interpolate(0.96, 1.0, m_appear.value());
    const double right = width();
    return QTransform::fromTranslate(right, 0).scale(scale, scale).translate(-right, 0);
}

void PanelMenu::popUp(QWidget* anchor, double gap) {
    QWidget* window = anchor->window();
    if (parentWidget() != window)
        setParent(window);
    const QPointF corner = anchor->mapTo(window, QPointF(anchor->width(), anchor->height()));
    move(int(std::lround(corner.x() - width())), int(std::lround(corner.y() + gap)));
    raise();
    m_appear.set(0);
    show();
    m_appear.animate(1, transition);
    followFrames();
    syncShadow();
}

void PanelMenu::dismiss() {
    m_appear.animate(0, transition);
    followFrames();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QTimer::singleShot(int(transition.settleTime() * 1000) + 1, this, &QObject::deleteLater);
}

void PanelMenu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(appearOpacity());
    p.setTransform(appearTransform());
    const QRectF frame(rect());
    QPainterPath shape;
    shape.addRoundedRect(frame, radius, radius);
    p.fillPath(shape, toQColor(surfaceColour));
    p.setPen(QPen(toQColor(Theme::stroke), 1));
    p.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
}

void PanelMenu::followFrames() {
    connect(FrameClock::of(this), &FrameClock::frame, this, &PanelMenu::frame,
            Qt::UniqueConnection);
}

// Rows and shadow follow the same transition. Asked from a paint, their repaints would bring
// the menu's next paint at once, and that paint their next repaints, as fast as the program
// can go.
void PanelMenu::frame(double now) {
    for (PanelMenuRow* row : rows())
        row->update();
    if (m_shadow)
        m_shadow->update();
    if (!m_appear.isAnimatingAt(now))
        disconnect(FrameClock::of(this), &FrameClock::frame, this, &PanelMenu::frame);
}

void PanelMenu::syncShadow() {
    if (!parentWidget())
        return;
    if (!m_shadow)
        m_shadow = new PanelMenuShadow(this);
    m_shadow->follow();
}

void PanelMenu::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    syncShadow();
}

void PanelMenu::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    syncShadow();
}

void PanelMenu::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    syncShadow();
}

void PanelMenu::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (m_shadow)
        m_shadow->hide();
}
