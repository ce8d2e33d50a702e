/*
 * Describes an AlertWindow to assistive technology through the alert it hosts. One lookup decides
 * between a notification with the alert's own words and the default answers of a plain widget, and
 * it is repeated on each query, so nothing goes stale.
 */
#include <desktop/AlertWindowAccessible.h>

#include <desktop/AlertView.h>
#include <desktop/AlertWindow.h>

namespace {

// Callers pass the widget given to the constructor, which makes the static cast valid. Null means
// there is nothing to speak: no alert view inside, or one with an empty title.
const AlertView* spokenView(const QWidget* panel) {
    const auto* view =
        qobject_cast<const AlertView*>(static_cast<const AlertWindow*>(panel)->content());
    return view && !view->spokenTitle().isEmpty() ? view : nullptr;
}

} // namespace

AlertWindowAccessible::AlertWindowAccessible(AlertWindow* panel)
    : QAccessibleWidget(panel, QAccessible::Client) {}

QAccessibleInterface* AlertWindowAccessible::factory(const QString&, QObject* object) {
    if (auto* panel = qobject_cast<AlertWindow*>(object))
        return new AlertWindowAccessible(panel);
    // Null tells Qt to try another factory for this object.
    return nullptr;
}

QAccessible::Role AlertWindowAccessible::role() const {
    return spokenView(widget()) ? QAccessible::Notification : QAccessible::Client;
}

QString AlertWindowAccessible::text(QAccessible::Text t) const {
    const AlertView* view = spokenView(widget());
    if (!view)
        return QAccessibleWidget::text(t);
    switch (t) {
    case QAccessible::Name:
        return view->spokenTitle();
    case QAccessible::Description:
        return view->spokenText();
    default:
        return QAccessibleWidget::text(t);
    }
}
