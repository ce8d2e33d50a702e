#pragma once

#include <QWidget>

class PomodoroStore;

// TEMPORARY: a plain readout of the time left and the phase, so the program can be used
// from its window and shortcuts until the dial and the real layouts take its place.
class TemporaryClockView : public QWidget {
    Q_OBJECT
public:
    explicit TemporaryClockView(PomodoroStore& store, QWidget* parent = nullptr);

    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PomodoroStore& m_store;
};
