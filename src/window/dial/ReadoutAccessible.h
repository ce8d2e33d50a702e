#pragma once

#include <QCoreApplication>
#include <window/dial/CountdownAccessible.h>

class DigitsRow;

// The dial's countdown, described as the time left.
class ReadoutAccessible : public CountdownAccessible {
public:
    explicit ReadoutAccessible(DigitsRow* row);

    // Installed once, by the first digits row made.
    static QAccessibleInterface* factory(const QString& className, QObject* object);

protected:
    QString countdown() const override;
    qint64 minutesLeft() const override;
    double phaseMs() const override;
    QString description() const override {
        return QCoreApplication::translate("ReadoutAccessible", "Time left");
    }

private:
    DigitsRow* row() const;
};
