#include <design/access/UnseenSubtree.h>

#include <design/access/AccessUpdateChain.h>

#include <QAccessible>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace {

QList<QPointer<QWidget>>& marks() {
    static QList<QPointer<QWidget>> list;
    return list;
}

bool isRoot(const QObject* object) {
    const auto& list = marks();
    return std::any_of(list.cbegin(), list.cend(),
                       [object](const QPointer<QWidget>& root) { return root.data() == object; });
}

// Lifts a root's mark as its first show begins, after its descendants have been shown: the
// root's own show event, sent last, then goes on.
class FirstShow : public QObject {
public:
    explicit FirstShow(QWidget* root) : QObject(root) { root->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            marks().removeIf(
                [watched](const QPointer<QWidget>& root) { return root.data() == watched; });
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};

// The news of a widget's look and content; the rest (focus, alerts, the tree's own changes,
// a table's model) always goes on.
bool isNews(QAccessible::Event type) {
    switch (type) {
    case QAccessible::ObjectShow:
    case QAccessible::ObjectHide:
    case QAccessible::NameChanged:
    case QAccessible::DescriptionChanged:
    case QAccessible::StateChanged:
    case QAccessible::ValueChanged:
    case QAccessible::LocationChanged:
    case QAccessible::TextCaretMoved:
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextSelectionChanged:
    case QAccessible::TextAttributeChanged:
    case QAccessible::TextColumnChanged:
    case QAccessible::Selection:
    case QAccessible::SelectionAdd:
    case QAccessible::SelectionRemove:
    case QAccessible::SelectionWithin:
        return true;
    default:
        return false;
    }
}

} // namespace

void UnseenSubtree::mark(QWidget* root) {
    if (!root || isRoot(root))
        return;
    AccessUpdateChain::add(&UnseenSubtree::pass);
    marks().removeAll(QPointer<QWidget>()); // roots deleted before they were shown
    marks().append(root);
    new FirstShow(root);
}

bool UnseenSubtree::isMarked(const QWidget* widget) {
    if (marks().isEmpty())
        return false;
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (isRoot(w))
            return true;
    return false;
}

void UnseenSubtree::pass(QAccessibleEvent* event,
                         const std::function<void(QAccessibleEvent*)>& onward) {
    if (isNews(event->type())) {
        if (const auto* widget = qobject_cast<const QWidget*>(event->object())) {
            // A window that was never shown has no place on the bus yet.
            if (!widget->window()->windowHandle() || isMarked(widget))
                return;
        }
    }
    onward(event);
}
