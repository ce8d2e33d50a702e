#pragma once

#include <design/kit/Pressable.h>
#include <design/motion/Animated.h>

// The round check button at the start of a priority row: a ring that fills with the accent
// and draws its check mark in when done. Its 32-point click area is larger than the 14-point
// drawing, so it is easy to hit.
class TaskCheckbox : public Pressable {
    Q_OBJECT
public:
    explicit TaskCheckbox(bool done, std::function<void()> action, QWidget* parent = nullptr);

    bool isDone() const { return m_done; }
    void setDone(bool done);
    // How much of the check mark is drawn, 0 to 1.
    double trim() const { return m_trim.value(); }

    static constexpr int side = 32;

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool m_done;
    Animated<double> m_doneLevel;
    Animated<double> m_trim;
};
