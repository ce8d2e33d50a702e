#pragma once

#include <design/motion/Animated.h>

#include <QWidget>

#include <functional>

class Pressable;
class UserDefaults;

// The pill that offers an account to keep the history on every device: a click on its text
// accepts, a click on its small cross dismisses. It moves, fades and ignores the pointer
// while hidden like the note nudge, and keeps the same 6 points of travel below the pill.
class SignupNudge : public QWidget {
    Q_OBJECT
public:
    SignupNudge(bool show, std::function<void()> accept, std::function<void()> dismiss,
                QWidget* parent = nullptr);

    static QString text() { return tr("Keep your history on every device"); }

    // The user default under which an answer to the prompt, either one, is remembered for
    // good; false when absent.
    static inline const QString doneKey = QStringLiteral("ls.signupNudge");
    static bool isDone(const UserDefaults& defaults);
    static void markDone(UserDefaults& defaults);

    bool isShowing() const { return m_show; }
    void setShow(bool show);
    bool isHovering() const { return m_hovering; }

    Pressable* acceptButton() const { return m_accept; }
    Pressable* dismissButton() const { return m_dismiss; }
    QRectF pillRect() const;
    // How far the pill shows now: 1 in place, 0 gone; the children paint with it.
    double level() const { return m_level.value(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void applyShow();
    void place();
    void setHovering(bool hovering);
    // Places the children on each frame while the pill moves or its hover eases.
    void followFrames();
    void frame(double now);

    bool m_show;
    bool m_hovering = false;
    Animated<double> m_level;
    Animated<double> m_hoverLevel;
    double m_placedLevel = -1;
    Pressable* m_accept;
    Pressable* m_dismiss;
};
