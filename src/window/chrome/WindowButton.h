#pragma once

#include <QWidget>

// One of the main window's own close, minimise and zoom buttons: a small dot that shows its
// glyph while the pointer is over the group. It takes no keyboard focus (the desktop's own keys
// close, minimise and maximise a window); assistive technology presses it as a push button.
class WindowButton : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Close, Minimise, Zoom };

    explicit WindowButton(Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    QSize sizeHint() const override { return {14, 14}; }
    // Does what a click does.
    void click() { Q_EMIT clicked(); }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Kind m_kind;
    bool m_hover = false;
    bool m_down = false;
};
