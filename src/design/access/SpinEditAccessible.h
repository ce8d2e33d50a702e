#pragma once

#include <QAccessibleWidget>

class CaretEdit;

// What assistive technology is told about an editor that holds a number with steps (a
// CaretEdit with a Spin): a spin button whose value is the number, with its range, that can
// be set, increased and decreased, and whose name is the editor's accessible name.
class SpinEditAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit SpinEditAccessible(CaretEdit* edit);

    // Answers for a CaretEdit made a spin button; nothing for any other.
    static QAccessibleInterface* factory(const QString& className, QObject* object);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    CaretEdit* edit() const;
};
