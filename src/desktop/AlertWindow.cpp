/*
 * Hosts one content widget across a frameless top-level window and turns presses into a callback.
 * The constructor settles the window's flags and takes the content as its child; afterwards
 * resizing keeps the content filling the window.
 */
#include <desktop/AlertWindow.h>

#include <desktop/AlertWindowAccessible.h>

#include <QAccessible>
#include <QMouseEvent>

// An empty `click` makes the window transparent for input. The flags are worked out before `click`
// is moved into the member, so the test still sees the caller's value.
AlertWindow::AlertWindow(QWidget* content, std::function<void()> click, bool translucent)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint |
                           (click ? Qt::WindowFlags() : Qt::WindowTransparentForInput)),
      onClick(std::move(click)), m_content(content), m_translucent(translucent) {
    // A static local runs its initializer once per process, so further windows do not install the
    // factory again.
    static const bool accessible = [] {
        QAccessible::installFactory(&AlertWindowAccessible::factory);
        return true;
    }();
    Q_UNUSED(accessible);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
    if (translucent) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    // As a child, the content is deleted together with this window.
    content->setParent(this);
    // The hosted view never handles presses: they land on the panel.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    content->setGeometry(rect());
}

void AlertWindow::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (onClick)
        onClick();
}

void AlertWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_content->setGeometry(rect());
}
