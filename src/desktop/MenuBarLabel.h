#pragma once

#include <RGBA.h>
#include <Theme.h>

#include <QIcon>
#include <QObject>
#include <QString>

class PomodoroStore;
class SessionAlert;
class Ticker;

// What the tray item shows: the timer symbol while idle, the remaining time as text during
// focus, and a pill of the break colour during a break, hollow while the session-end pulse is
// lit. It follows the store, its ticker and the pulse, and draws a new icon only when what it
// shows changes.
class MenuBarLabel : public QObject {
    Q_OBJECT
public:
    struct Model {
        enum class Kind { Symbol, Text, Pill };
        Kind kind = Kind::Symbol;
        QString text;
        RGBA color;
        bool filled = true;
        // The tray's foreground: the timer symbol and the focus time are drawn in it.
        RGBA ink = Theme::ink;
        bool operator==(const Model&) const = default;
    };

    MenuBarLabel(PomodoroStore& store, Ticker& ticker, SessionAlert& alert,
                 QObject* parent = nullptr);

    static Model model(const PomodoroStore& store, bool pulse);
    // The square icon of a model, `side` pixels wide.
    static QImage render(const Model& model, int side);

    const Model& current() const { return m_model; }
    // The current picture, drawn at whatever size a tray asks for; a StatusNotifierItem host
    // is offered 22 and 64 pixels.
    QIcon icon() const { return m_icon; }
    // The exact text shown (or the program's name while idle).
    QString toolTip() const;
    // How many new pictures the icon took.
    int renders() const { return m_renders; }
    // The colour the tray draws its own text in; the symbol and focus time follow it.
    void setInk(RGBA ink);

Q_SIGNALS:
    void changed();

private:
    void refresh();

    PomodoroStore& m_store;
    SessionAlert& m_alert;
    Model m_model;
    RGBA m_ink = Theme::ink;
    QIcon m_icon;
    int m_renders = 0;
};
