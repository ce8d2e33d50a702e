#pragma once

#include <QWidget>

// The sunken well that groups a row's small controls (steppers, segments, the dock grid): a
// rounded rectangle in the inset fill behind whatever the caller lays out inside it.
class InsetWell : public QWidget {
    Q_OBJECT
public:
    explicit InsetWell(double radius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_radius;
};
