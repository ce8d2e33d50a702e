#pragma once

#include <QString>
#include <QWidget>

// Says short news to a screen reader without moving the keyboard: a status line that draws
// nothing, holding one notification that is shown afresh with each new text. Orca reads such
// a notification as it appears, and inside a status line without the word "notification".
// Nothing but what is announced is spoken, and only when it is announced.
class Announcer : public QWidget {
    Q_OBJECT
public:
    explicit Announcer(const QString& name, QWidget* parent = nullptr);

    void announce(const QString& text);
    // The last text announced.
    QString text() const;
    // The notification that carries the text.
    QWidget* notice() const { return m_notice; }

Q_SIGNALS:
    void announced(const QString& text);

private:
    QWidget* m_notice;
};
