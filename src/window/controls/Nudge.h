#pragma once

#include <design/icons/Lucide.h>
#include <design/kit/Pressable.h>
#include <design/motion/Animated.h>

#include <QString>

#include <optional>

// A small pill under the timer controls that invites one action, here the session note. It
// rises into place while it fades in and sinks 6 points while it fades out; hidden, it takes
// no clicks or hover. The widget keeps those 6 points of travel below the pill.
class Nudge : public Pressable {
    Q_OBJECT
public:
    // What the pill holds: an optional icon before a line of text that never wraps.
    struct Label {
        std::optional<Lucide> icon;
        QString text;
        double iconSize = 13;
        double iconStroke = 1.75;
    };

    Nudge(bool show, std::function<void()> action, Label label, QWidget* parent = nullptr);

    bool isShowing() const { return m_show; }
    void setShow(bool show);
    const Label& label() const { return m_label; }
    void setLabel(const Label& label);

    // The pill itself, inside the widget (the rest is the room it sinks into).
    QRectF pillRect() const;

    static constexpr double pillHeight = 32;
    static constexpr double drop = 6;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyShow();

    bool m_show;
    Label m_label;
    Animated<double> m_level; // 1 shown, 0 hidden
};
