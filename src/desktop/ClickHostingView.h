#pragma once

#include <QWidget>

#include <functional>

// One alert panel: a frameless window above everything that never takes the focus and hosts
// one alert view over its whole area. With `onClick` any press on it calls that and nothing
// else (the view inside never sees it, and the first press counts even though the program is
// not active); without, the panel lets every click through to the windows below.
class ClickHostingView : public QWidget {
    Q_OBJECT
public:
    // `translucent` needs a compositor; without one the view is drawn opaque and the window
    // is shaped to what the view draws.
    ClickHostingView(QWidget* content, std::function<void()> onClick, bool translucent);

    std::function<void()> onClick;
    QWidget* content() const { return m_content; }
    bool translucent() const { return m_translucent; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_content;
    bool m_translucent;
};
