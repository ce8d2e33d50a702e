/*
 * Tells assistive technology what a ClickHostingView panel is showing. Role and text both look up
 * the hosted alert on every call, so they follow its current content; a panel without a spoken
 * title falls back to the plain widget behaviour.
 */
#include <desktop/AlertPanelAccessible.h>

#include <desktop/AlertView.h>
#include <desktop/ClickHostingView.h>

namespace {

// The static cast relies on the constructor accepting nothing but a ClickHostingView. Content of
// another type yields null, as does an alert with an empty title.
const AlertView* spokenView(const QWidget* panel) {
    const auto* view =
        qobject_cast<const AlertView*>(static_cast<const ClickHostingView*>(panel)->content());
    return view && !view->spokenTitle().isEmpty() ? view : nullptr;
}

} // namespace

AlertPanelAccessible::AlertPanelAccessible(ClickHostingView* panel)
    : QAccessibleWidget(panel, QAccessible::Client) {}

QAccessibleInterface* AlertPanelAccessible::factory(const QString&, QObject* object) {
    if (auto* panel = qobject_cast<ClickHostingView*>(object))
        return new AlertPanelAccessible(panel);
    // Null leaves other objects to the remaining factories.
    return nullptr;
}

QAccessible::Role AlertPanelAccessible::role() const {
    return spokenView(widget()) ? QAccessible::Notification : QAccessible::Client;
}

QString AlertPanelAccessible::text(QAccessible::Text t) const {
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
