#pragma once

#include <PaintedTextAccessible.h>

class DigitsRow;

// The countdown as assistive technology reads it: the text on the dial ("19:57") and, as its
// value, the whole minutes left, out of the phase's length. The dial announces a new value when
// the minutes change, not every second.
class ReadoutAccessible : public PaintedTextAccessible, public QAccessibleValueInterface {
public:
    explicit ReadoutAccessible(DigitsRow* row);

    // Installed once, by the first digits row made.
    static QAccessibleInterface* factory(const QString& className, QObject* object);

    QString content() const override;
    using PaintedTextAccessible::text;
    QString text(QAccessible::Text t) const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override;
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    DigitsRow* row() const;
};
