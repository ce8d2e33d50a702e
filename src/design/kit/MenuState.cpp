/*
 * Holds the open menu as one optional identifier, so opening a menu replaces the one before, and
 * tracks the kept widgets through weak pointers. A click test goes through contains, which
 * measures the frames anew on each call.
 */
#include <design/kit/MenuState.h>

#include <QWidget>

MenuState::MenuState(QObject* parent) : QObject(parent) {}

void MenuState::toggle(const QString& id) {
    if (m_openID == id)
        m_openID.reset();
    else
        m_openID = id;
    Q_EMIT openIDChanged();
}

void MenuState::close() {
    if (!m_openID)
        return;
    m_openID.reset();
    Q_EMIT openIDChanged();
}

void MenuState::keep(const QString& key, QWidget* widget) {
    // Entries of deleted widgets are dropped here, so the hash doesn't grow as menus come and go.
    m_keep.removeIf([](const auto& entry) { return entry.value().isNull(); });
    m_keep.insert(key, widget);
}

void MenuState::unkeep(const QString& key) {
    m_keep.remove(key);
}

QHash<QString, QRectF> MenuState::frames() const {
    QHash<QString, QRectF> result;
    for (auto it = m_keep.cbegin(); it != m_keep.cend(); ++it) {
        const QWidget* w = it.value();
        // A widget that is gone or hidden has left the screen and no longer counts.
        if (!w || !w->isVisible())
            continue;
        result.insert(it.key(), QRectF(w->mapTo(w->window(), QPointF(0, 0)), QSizeF(w->size())));
    }
    return result;
}

bool MenuState::contains(QPointF windowPoint) const {
    const QHash<QString, QRectF> all = frames();
    for (const QRectF& frame : all) {
        // A frame whose left edge is at 10 also takes a click at 8.
        if (frame.adjusted(-slop, -slop, slop, slop).contains(windowPoint))
            return true;
    }
    return false;
}
