#pragma once

#include <QWidget>

class GhostButton;
class PlayButton;
class PomodoroStore;

// The row under the large dial: stop on the left, the 68-point play button in the middle,
// skip and add five minutes on the right. The side groups keep fixed widths, so the play
// button stays put whether or not the ghost buttons show (they show while a phase is active).
//
// The row itself is rowSize; the widget adds room above and below for the play button's glow
// (sizeHint). Given less height, the row stays centred and only the glow is cut.
class TimerControls : public QWidget {
    Q_OBJECT
public:
    explicit TimerControls(PomodoroStore& store, QWidget* parent = nullptr);

    static constexpr QSize rowSize{288, 68}; // 92 + 18 + 68 + 18 + 92
    // The row's rectangle in the widget.
    QRectF rowRect() const;

    PlayButton* playButton() const { return m_play; }
    GhostButton* stopButton() const { return m_stop; }
    GhostButton* skipButton() const { return m_skip; }
    GhostButton* addButton() const { return m_add; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void sync();
    void place();

    PomodoroStore& m_store;
    PlayButton* m_play;
    GhostButton* m_stop;
    GhostButton* m_skip;
    GhostButton* m_add;
};
