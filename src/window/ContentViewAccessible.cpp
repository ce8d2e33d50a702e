/*
 * Lets assistive technology read the ContentView's timer through its TimerAnnouncer: factory()
 * makes the interface for a view, and text() asks the announcer on each request.
 */
#include <window/ContentViewAccessible.h>

#include <window/ContentView.h>
#include <window/speech/TimerAnnouncer.h>

ContentViewAccessible::ContentViewAccessible(ContentView* view)
    : QAccessibleWidget(view, QAccessible::Client) {}

QAccessibleInterface* ContentViewAccessible::factory(const QString&, QObject* object) {
    if (auto* view = qobject_cast<ContentView*>(object))
        return new ContentViewAccessible(view);
    // Null tells Qt that this factory does not serve the object, so it goes on to the others.
    return nullptr;
}

QString ContentViewAccessible::text(QAccessible::Text t) const {
    const TimerAnnouncer* announcer = static_cast<const ContentView*>(widget())->announcer();
    if (!announcer)
        return QAccessibleWidget::text(t);
    switch (t) {
    case QAccessible::Name:
        return announcer->accessibleName();
    case QAccessible::Description:
        return announcer->state();
    default:
        return QAccessibleWidget::text(t);
    }
}
