/*
 * Presents the main window to assistive technology without its resize grips. Count, child and
 * index all go through the same filtered list, so their numbering agrees.
 */
#include <window/MainWindowAccessible.h>

#include <window/MainWindow.h>
#include <window/chrome/EdgeGrip.h>

MainWindowAccessible::MainWindowAccessible(MainWindow* window)
    : QAccessibleWidget(window, QAccessible::Window) {}

QAccessibleInterface* MainWindowAccessible::factory(const QString&, QObject* object) {
    // Null leaves other objects to the remaining factories.
    if (auto* window = qobject_cast<MainWindow*>(object))
        return new MainWindowAccessible(window);
    return nullptr;
}

QList<QAccessibleInterface*> MainWindowAccessible::parts() const {
    QList<QAccessibleInterface*> result;
    // The base class is named explicitly: a plain childCount() would call the override, which
    // calls parts() again without end.
    const int count = QAccessibleWidget::childCount();
    for (int i = 0; i < count; ++i) {
        QAccessibleInterface* part = QAccessibleWidget::child(i);
        if (part && !qobject_cast<EdgeGrip*>(part->object()))
            result << part;
    }
    return result;
}

int MainWindowAccessible::childCount() const {
    return int(parts().size());
}

QAccessibleInterface* MainWindowAccessible::child(int index) const {
    const QList<QAccessibleInterface*> all = parts();
    return index >= 0 && index < all.size() ? all[index] : nullptr;
}

int MainWindowAccessible::indexOfChild(const QAccessibleInterface* child) const {
    // A grip, or anything else not in the list, gives -1.
    return int(parts().indexOf(const_cast<QAccessibleInterface*>(child)));
}
