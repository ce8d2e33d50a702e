#pragma once

#include <desktop/AlertView.h>

#include <design/motion/Animated.h>

class PomodoroStore;
class Ticker;

// The rounded banner that slides down from the top of its panel: the break's title and the
// countdown, in the break colour, with a ripple ring that swells three times.
class AlertBanner : public AlertView {
    Q_OBJECT
public:
    AlertBanner(PomodoroStore& store, Ticker& ticker, bool longBreak, QWidget* parent = nullptr);

    QString title() const;
    // "Session complete. Your break is running, 04:59 left."
    QString line() const;
    // Where the banner itself is drawn once it has slid in, in the view's coordinates.
    QRectF bannerRect() const;

    QRegion opaqueShape() const override;
    QString spokenTitle() const override { return title(); }
    // "Session complete. Your break is running, 4 minutes 59 seconds left."
    QString spokenText() const override;

    static constexpr double slideDistance = 110;
    static constexpr double topGap = 12;
    static constexpr double cornerRadius = 16;
    static constexpr double ringSeconds = 0.62;
    static constexpr int ringPasses = 3;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QSizeF bannerSize() const;

    PomodoroStore& m_store;
    bool m_long;
    Animated<double> m_shown;
    double m_ringStart = -1;
};
