#pragma once

#include <core/RGBA.h>
#include <design/Theme.h>

#include <QIcon>
#include <QObject>
#include <QString>

class PomodoroStore;
class SessionAlert;
class Ticker;

// What the tray item shows: the timer symbol while idle, the remaining time as text during
// focus, and a pill of the break colour during a break, hollow while the session-end pulse is
// lit. A tray icon is a small square, so it holds only the minutes while a minute or more is
// left and the seconds in the last minute; the whole time goes to the tooltip and to the label
// that some trays show beside the icon. It follows the store, its ticker and the pulse, and
// draws a new icon only when what the icon shows changes, about once a minute.
class TrayLabel : public QObject {
    Q_OBJECT
public:
    struct Model {
        enum class Kind { Symbol, Text, Pill };
        Kind kind = Kind::Symbol;
        // What the icon shows (see iconText()).
        QString text;
        RGBA color;
        bool filled = true;
        // The tray's foreground: the timer symbol and the focus time are drawn in it.
        RGBA ink = Theme::ink;
        bool operator==(const Model&) const = default;
    };

    TrayLabel(PomodoroStore& store, Ticker& ticker, SessionAlert& alert, QObject* parent = nullptr);

    static Model model(const PomodoroStore& store, bool pulse);
    // The icon's short form of a clock: the minutes without leading zeros while a minute or
    // more is left ("19" for 19:46), then the seconds after a colon (":45").
    static QString iconText(const QString& mm, const QString& ss);
    // The remaining time in full, "19:46"; empty while the timer is idle.
    static QString timeText(const PomodoroStore& store);
    // The square icon of a model, `side` pixels wide.
    static QImage render(const Model& model, int side);

    const Model& current() const { return m_model; }
    // The current picture, drawn at whatever size a tray asks for; a StatusNotifierItem host
    // is offered 22 and 64 pixels.
    QIcon icon() const { return m_icon; }
    // The remaining time in full (or the program's name while idle).
    QString toolTip() const;
    // The remaining time in full for a tray that shows text beside the icon; empty while idle.
    QString text() const { return m_time; }
    // The widest text of the same shape, so a tray can keep the label's width steady.
    QString textGuide() const;
    // How many new pictures the icon took.
    int renders() const { return m_renders; }
    // The colour the tray draws its own text in; the symbol and focus time follow it.
    void setInk(RGBA ink);

Q_SIGNALS:
    // The icon, the tooltip or the text changed.
    void changed();

private:
    void refresh();

    PomodoroStore& m_store;
    SessionAlert& m_alert;
    Model m_model;
    QString m_time;
    RGBA m_ink = Theme::ink;
    QIcon m_icon;
    int m_renders = 0;
};
