#pragma once

#include <desktop/AlertWindowFactory.h>

#include <core/SessionEndAlertStyle.h>

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

class PomodoroStore;

// The end of a focus session made noticeable: an attention request on the main window, the
// tray pulse, and, unless switched off, an alert on the screen under the pointer: the edge
// glow with the banner, or the full-screen takeover. The alert stays while the break that
// just started keeps running, up to its hold time; a click on it closes it at once. While the
// full-screen page is up, Escape, Return and Space reaching the program close it as a click
// would (it never takes the focus, so its keys land in the window beneath).
class SessionAlert : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool pulse READ pulse NOTIFY pulseChanged)
public:
    // How long the alert's parts last, in ms.
    struct Timing {
        int pulseIntervalMs = 310;
        int pulseBudget = 16; // ticks of the tray pulse before it rests
        int bannerHoldMs = 12'000;
        int fullscreenHoldMs = 10'000;
    };

    // Without a factory the alert builds real desktop windows.
    explicit SessionAlert(std::unique_ptr<AlertWindowFactory> factory = nullptr,
                          QObject* parent = nullptr);
    SessionAlert(std::unique_ptr<AlertWindowFactory> factory, const Timing& timing,
                 QObject* parent = nullptr);
    ~SessionAlert() override;

    // A focus phase ended and its break is running; `longBreak` tells whether it is the long one.
    void focusEnded(PomodoroStore& store, bool longBreak);
    // Shows a style as the settings panel's preview: never the long title, nothing watches
    // the timer.
    void preview(SessionEndAlertStyle style, PomodoroStore& store);

    // The lit half of the tray pulse.
    bool pulse() const { return m_pulse; }
    // The panels showing now, in the order they were made (glow before banner).
    QList<QWidget*> panels() const;
    bool holding() const { return m_holdTimer.isActive(); }
    int holdIntervalMs() const { return m_holdTimer.interval(); }
    bool watching() const { return bool(m_watching); }
    bool pulseRunning() const { return m_pulseTimer.isActive(); }

    // Asks the desktop for the user's attention; by default the main window's urgency.
    std::function<void()> requestAttention;

    // Size of the banner's panel in points.
    static constexpr int bannerWidth = 560;
    static constexpr int bannerHeight = 150;

Q_SIGNALS:
    void pulseChanged(bool pulse);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show(SessionEndAlertStyle style, PomodoroStore& store, bool longBreak, bool preview);
    void close(bool animated);
    void startPulse();
    void pulseTick();
    void setPulse(bool value);
    QWidget* makePanel(const QRect& frame, AlertLevel level, bool clickable, QWidget* content);

    std::unique_ptr<AlertWindowFactory> m_factory;
    Timing m_timing;
    bool m_pulse = false;
    int m_budget = 0;
    QTimer m_pulseTimer;
    QTimer m_holdTimer;
    QList<QPointer<QWidget>> m_panels;
    QMetaObject::Connection m_watching;
    // While the full-screen page is up, the program's windows whose keys dismiss it.
    QList<QPointer<QWindow>> m_keyWindows;
};
