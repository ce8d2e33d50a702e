#pragma once

#include <design/access/PaintedTextAccessible.h>

// A countdown as assistive technology reads it: the time it shows ("19:57") as its text and, as
// its value, the whole minutes left out of the phase's length. The view that paints it announces
// a new value when the minutes change, not every second. Subclasses say where the time comes
// from and what the description says.
class CountdownAccessible : public PaintedTextAccessible, public QAccessibleValueInterface {
public:
    explicit CountdownAccessible(QWidget* widget);

    QString content() const override { return countdown(); }
    using PaintedTextAccessible::text;
    QString text(QAccessible::Text t) const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override;
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

    // Whole minutes as the value that assistive technology is given, and told of on a change.
    static QVariant minutesValue(qint64 minutes);

protected:
    // The time shown, "19:57".
    virtual QString countdown() const = 0;
    // The whole minutes left, 19 for "19:57".
    virtual qint64 minutesLeft() const = 0;
    // The length of the phase counted down.
    virtual double phaseMs() const = 0;
    virtual QString description() const = 0;
};
