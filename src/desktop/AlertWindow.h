#pragma once

#include <QWidget>

#include <functional>

// The top-level window of one alert panel: frameless, above everything, never taking the
// focus, hosting one alert view over its whole area. With `onClick` any press on it calls that
// and nothing else (the view inside never sees it, and the first press counts even though the
// program is not active); without, the window lets every click through to the windows below.
class AlertWindow : public QWidget {
    Q_OBJECT
public:
    // `translucent` needs a compositor; without one the view is drawn opaque and the window
    // is shaped to what the view draws.
    AlertWindow(QWidget* content, std::function<void()> onClick, bool translucent);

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
