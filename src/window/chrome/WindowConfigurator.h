#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

class MainWindow;

// Styles the main window from the main view's current values: floating or not, movable by
// its background, background colour, size limits, the frame autosave name and the window
// buttons. Each pass runs on the next turn of the event loop after the values were handed
// in, and writes a window property only when it differs from the wanted one.
class WindowConfigurator : public QObject {
    Q_OBJECT
public:
    static inline const QString autosaveName = QStringLiteral("LarkspanMainWindow");
    // Docking fixes the window's size; undocked, these are the limits it gets back.
    static constexpr QSize undockedMinimum{90, 40};
    static constexpr QSize undockedMaximum{100'000, 100'000};

    explicit WindowConfigurator(MainWindow* window, QObject* parent = nullptr);

    // Hands in new values and schedules a styling pass with them.
    void update(bool alwaysOnTop, bool hideTrafficLights = false, bool docked = false);

    // The styling pass itself, with the values last handed in.
    void configure();

private:
    QPointer<MainWindow> m_window;
    bool m_alwaysOnTop = false;
    bool m_hideLights = false;
    bool m_docked = false;
};
