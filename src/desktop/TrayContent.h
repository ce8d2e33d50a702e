#pragma once

#include <QMenu>

#include <functional>

class PomodoroStore;

// The tray item's menu: Start or Pause; while a session is active Skip phase, Add 5 minutes
// and Stop; then Open Larkspan and Quit. Its items follow the timer's status.
class TrayContent : public QMenu {
    Q_OBJECT
public:
    explicit TrayContent(PomodoroStore& store, QWidget* parent = nullptr);

    // Shows the main window and brings the program forward; set by the application.
    std::function<void()> openWindow;

    // The item texts top to bottom, separators as empty texts.
    QStringList itemTexts() const;
    // The item with this text, or null.
    QAction* item(const QString& text) const;

private:
    void rebuild();

    PomodoroStore& m_store;
};
