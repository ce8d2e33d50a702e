/*
 * Registers an accessibility factory for the label and keeps the label out of pointer and keyboard
 * input.
 */
#include <design/access/AccessibleLabel.h>

#include <design/access/PaintedTextAccessible.h>

#include <QAccessible>

namespace {
QAccessibleInterface* labelFactory(const QString&, QObject* object) {
    if (auto* label = qobject_cast<AccessibleLabel*>(object))
        return new PaintedTextAccessible(label);
    // Null lets Qt try other factories.
    return nullptr;
}
} // namespace

AccessibleLabel::AccessibleLabel(const QString& text, QWidget* parent) : QWidget(parent) {
    // The static's initialiser runs once, so many labels install one factory.
    static const bool installed = [] {
        QAccessible::installFactory(&labelFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(text);
}
