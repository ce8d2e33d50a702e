#include <design/access/Announcer.h>

#include <design/access/AccessibleRole.h>

#include <QAccessible>

Announcer::Announcer(const QString& name, QWidget* parent) : QWidget(parent) {
    AccessibleRole::set(this, QAccessible::StatusBar);
    setAccessibleName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // No room on screen: nothing is drawn, and flat review passes it by.
    setFixedSize(0, 0);
    m_notice = new QWidget;
    AccessibleRole::set(m_notice, QAccessible::Notification);
    m_notice->setParent(this);
    m_notice->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_notice->setFixedSize(0, 0);
}

void Announcer::announce(const QString& text) {
    if (text.isEmpty())
        return;
    // The name is in place before the notification shows, so it is what is read.
    m_notice->setAccessibleName(text);
    QAccessibleEvent shown(m_notice, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    Q_EMIT announced(text);
}

QString Announcer::text() const {
    return m_notice->accessibleName();
}
