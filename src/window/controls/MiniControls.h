#pragma once

#include <QWidget>

class LocalPrefs;
class MiniButton;
class PlayButton;
class PomodoroStore;

// The timer buttons in miniature for the small layouts: stop, a 32-point play button, skip
// and add five minutes, then optionally the two window buttons (expand the window, pin it on
// top). Stop, skip and add leave the row while the timer is idle, so the row is shorter then.
//
// The row of buttons is rowRect(); the widget adds room around the play button for its glow
// (sizeHint). Given only the row's height, the buttons stay centred and the glow is cut.
// Tells its parent through updateGeometry() when the row's length changes.
class MiniControls : public QWidget {
    Q_OBJECT
public:
    MiniControls(PomodoroStore& store, LocalPrefs& prefs, bool windowButtons = true,
                 double tipGap = 15, QWidget* parent = nullptr);

    static constexpr int spacing = 2;

    QRectF rowRect() const;
    // The row's width at full scale; it changes as stop, skip and add come and go.
    double naturalRowWidth() const;

    // Draws the whole row this much smaller about its centre, buttons' hit areas included, so
    // it fits a tiny window.
    void setScale(double scale);
    double scale() const { return m_scale; }

    PlayButton* playButton() const { return m_play; }
    MiniButton* stopButton() const { return m_stop; }
    MiniButton* skipButton() const { return m_skip; }
    MiniButton* addButton() const { return m_add; }
    MiniButton* expandButton() const { return m_expand; }
    MiniButton* pinButton() const { return m_pin; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Metrics {
        double rowWidth;
        double padLeft;
        double padRight;
    };
    Metrics metrics() const;
    void sync();
    void syncPin();
    void place();

    PomodoroStore& m_store;
    LocalPrefs& m_prefs;
    PlayButton* m_play;
    MiniButton* m_stop;
    MiniButton* m_skip;
    MiniButton* m_add;
    MiniButton* m_expand = nullptr;
    MiniButton* m_pin = nullptr;
    double m_scale = 1;
};
