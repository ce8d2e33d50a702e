#pragma once

#include <QImage>
#include <QWidget>

class DialHost;
class PomodoroStore;

// The layout of an ordinary window: the header along the top, the dial in the middle with
// the timer controls hanging under it, over the user's picture and the glow.
class RegularLayout : public QWidget {
    Q_OBJECT
public:
    explicit RegularLayout(PomodoroStore& store, QWidget* parent = nullptr);

    void setBackground(const QImage& background);
    DialHost* dialHost() const { return m_dial; }
    QWidget* controls() const { return m_controls; }
    QWidget* header() const { return m_header; }
    double dialSize() const { return m_dialSize; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    PomodoroStore& m_store;
    QImage m_background;
    QImage m_scaled;
    QWidget* m_aura = nullptr;
    DialHost* m_dial;
    QWidget* m_controls = nullptr;
    QWidget* m_header = nullptr;
    double m_dialSize = 0;
};
