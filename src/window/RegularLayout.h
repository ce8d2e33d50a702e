#pragma once

#include <QImage>
#include <QWidget>

class Aura;
class DialHost;
class MacPrefs;
class PomodoroStore;
class RegularHeader;
class RoomFinish;
class TimerControls;

// The layout of an ordinary window: the header along the top, the dial in the middle with
// the timer controls hanging under it, over the user's picture and the glow.
class RegularLayout : public QWidget {
    Q_OBJECT
public:
    RegularLayout(PomodoroStore& store, MacPrefs& prefs, QWidget* parent = nullptr);

    void setBackground(const QImage& background);
    DialHost* dialHost() const { return m_dial; }
    TimerControls* controls() const { return m_controls; }
    RegularHeader* header() const { return m_header; }
    Aura* aura() const { return m_aura; }
    double dialSize() const { return m_dialSize; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    PomodoroStore& m_store;
    QImage m_background;
    QImage m_scaled;
    Aura* m_aura;
    RoomFinish* m_finish;
    DialHost* m_dial;
    TimerControls* m_controls;
    RegularHeader* m_header;
    double m_dialSize = 0;
};
