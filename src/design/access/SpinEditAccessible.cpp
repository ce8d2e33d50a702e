/*
 * Presents a CaretEdit in its spin button form as a number with limits. Reads come from the edit's
 * Spin record, not from the text in the field. Changes go out through step() or the record's
 * onValue callback, and no value is stored here. The record must exist for as long as this object
 * is used, since factory() checks it once and the other methods use it directly.
 */
#include <design/access/SpinEditAccessible.h>

#include <design/kit/CaretEdit.h>

#include <algorithm>

SpinEditAccessible::SpinEditAccessible(CaretEdit* edit)
    : QAccessibleWidget(edit, QAccessible::SpinBox) {}

QAccessibleInterface* SpinEditAccessible::factory(const QString&, QObject* object) {
    auto* edit = qobject_cast<CaretEdit*>(object);
    if (edit && edit->spin())
        return new SpinEditAccessible(edit);
    return nullptr;
}

CaretEdit* SpinEditAccessible::edit() const {
    return static_cast<CaretEdit*>(widget());
}

void* SpinEditAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State SpinEditAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !edit()->isReadOnly();
    return state;
}

QString SpinEditAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value)
        return QString::number(edit()->spin()->value());
    return QAccessibleWidget::text(t);
}

QStringList SpinEditAccessible::actionNames() const {
    QStringList names = QAccessibleWidget::actionNames();
    // These are added to the widget's own actions, which doAction() passes on to the base class.
    if (edit()->isEnabled())
        names << increaseAction() << decreaseAction();
    return names;
}

void SpinEditAccessible::doAction(const QString& actionName) {
    if (!edit()->isEnabled())
        return;
    if (actionName == increaseAction())
        edit()->step(1);
    else if (actionName == decreaseAction())
        edit()->step(-1);
    else
        QAccessibleWidget::doAction(actionName);
}

QVariant SpinEditAccessible::currentValue() const {
    return edit()->spin()->value();
}

void SpinEditAccessible::setCurrentValue(const QVariant& value) {
    bool ok = false;
    // Anything that does not convert to a whole number is ignored.
    const qint64 wanted = value.toLongLong(&ok);
    if (!ok || !edit()->isEnabled())
        return;
    const CaretEdit::Spin& spin = *edit()->spin();
    // Out-of-range requests are pulled to the nearest limit: with limits 0 and 100, 250 becomes
    // 100. If the value is already 100, onValue is not called.
    const qint64 taken = std::clamp(wanted, spin.lower, spin.upper);
    if (taken != spin.value())
        spin.onValue(taken);
}

QVariant SpinEditAccessible::maximumValue() const {
    return edit()->spin()->upper;
}

QVariant SpinEditAccessible::minimumValue() const {
    return edit()->spin()->lower;
}

QVariant SpinEditAccessible::minimumStepSize() const {
    // Values are whole numbers, so 1 is the smallest change there can be.
    return 1;
}
