#include <notes/RowMenu.h>

#include <design/kit/MenuState.h>
#include <design/kit/PanelMenu.h>

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <cmath>
#include <utility>

RowMenu::RowMenu(MenuState& menus, QWidget* row, const QString& id, QWidget* button,
                 std::function<QList<PanelMenuItem>()> items)
    : QObject(row), m_menus(menus), m_row(row), m_id(id), m_items(std::move(items)) {
    m_menus.keep(id + QStringLiteral("-button"), button);
    connect(&m_menus, &MenuState::openIDChanged, this, &RowMenu::sync);
    // A row built while its menu is open shows it once the row has found its window.
    QMetaObject::invokeMethod(this, &RowMenu::sync, Qt::QueuedConnection);
}

RowMenu::~RowMenu() {
    follow(false);
    // The click that removed the row may still be running in one of the menu's entries.
    if (m_menu) {
        m_menu->hide();
        m_menu->deleteLater();
    }
}

bool RowMenu::isOpen() const {
    return m_menus.isOpen(m_id);
}

void RowMenu::toggle() {
    m_menus.toggle(m_id);
}

void RowMenu::setPlacement(const Placement& placement) {
    m_placement = placement;
    place();
}

void RowMenu::refresh() {
    if (m_menu && m_open)
        m_menu->setItems(m_items());
}

void RowMenu::focusWhenOpen(QWidget* returnTo) {
    m_returnTo = returnTo;
    if (m_open && m_menu)
        m_menu->focusRow(0);
    else
        m_focusOnOpen = true;
}

void RowMenu::sync() {
    const bool open = isOpen();
    if (open == m_open)
        return;
    m_open = open;
    if (open) {
        // A menu still fading out from the last time gives way to a fresh one.
        if (m_menu)
            m_menu->deleteLater();
        QWidget* window = m_row->window();
        m_menu = new PanelMenu(m_menus, m_items(), 176, window);
        m_menus.keep(m_id, m_menu);
        place();
        m_menu->popUp(m_menu->parentWidget(), 0);
        place(); // popUp places against its anchor; the row decides here
        follow(true);
        if (std::exchange(m_focusOnOpen, false))
            m_menu->focusRow(0);
    } else {
        follow(false);
        m_focusOnOpen = false;
        // The keyboard goes back where the menu was opened from, unless an entry sent it on.
        QWidget* focus = QApplication::focusWidget();
        if (m_menu && focus && m_menu->isAncestorOf(focus) && m_returnTo && m_returnTo->isVisible())
            m_returnTo->setFocus(Qt::PopupFocusReason);
        m_returnTo = nullptr;
        if (m_menu)
            m_menu->dismiss();
    }
    Q_EMIT openChanged(open);
}

void RowMenu::place() {
    if (!m_menu || !m_open)
        return;
    QWidget* window = m_menu->parentWidget();
    const QPointF topRight = m_row->mapTo(window, QPointF(m_row->width(), 0));
    const double x = topRight.x() - m_placement.inset - m_menu->width();
    const double y = m_placement.up
                         ? topRight.y() + m_row->height() - m_placement.rise - m_menu->height()
                         : topRight.y() + m_placement.drop;
    m_menu->move(int(std::lround(x)), int(std::lround(y)));
}

void RowMenu::follow(bool on) {
    for (const QPointer<QWidget>& w : std::as_const(m_watched))
        if (w)
            w->removeEventFilter(this);
    m_watched.clear();
    if (!on)
        return;
    // Scrolling moves the list's content widget, reflowing moves the row: watch every level.
    for (QWidget* w = m_row; w && !w->isWindow(); w = w->parentWidget()) {
        w->installEventFilter(this);
        m_watched.append(w);
    }
}

bool RowMenu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}
