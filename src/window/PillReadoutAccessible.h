#pragma once

#include <PaintedTextAccessible.h>

class PillReadout;

// The compact countdown as assistive technology reads it: the time it shows ("19:57") as its
// text and, as its value, the whole minutes left out of the phase's length. The pill shows the
// phase only by colour, so its description says it in words ("Focus", "Paused"). The readout
// announces a new value when the minutes change and a new description when the phase does.
class PillReadoutAccessible : public PaintedTextAccessible, public QAccessibleValueInterface {
public:
    explicit PillReadoutAccessible(PillReadout* readout);

    // Installed once, by the first readout made.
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
    PillReadout* readout() const;
};
