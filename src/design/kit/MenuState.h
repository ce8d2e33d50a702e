#pragma once

#include <QHash>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <optional>

class QWidget;

// Keeps at most one pop-up menu open in the whole program, and knows where the open menu and
// its button are, so a click anywhere else can close it. The application makes one and hands
// it to every view that opens or closes a menu.
class MenuState : public QObject {
    Q_OBJECT
public:
    explicit MenuState(QObject* parent = nullptr);

    // The identifier of the open menu; none when no menu is open.
    std::optional<QString> openID() const { return m_openID; }
    bool isOpen(const QString& id) const { return m_openID == id; }

    // Closes the menu `id` when it is open, else opens it (closing any other).
    void toggle(const QString& id);
    // Closes whatever menu is open; with none open, nothing is written and nobody is told.
    void close();

    // Counts `widget` (a menu surface or the button that opens a menu) as inside the menu for
    // as long as it lives and is shown. Its frame is read when asked, so moves, resizes and
    // scrolling are always current. A second widget under the same key replaces the first.
    void keep(const QString& key, QWidget* widget);
    void unkeep(const QString& key);

    // The frames of the kept widgets that are on screen, in their window's coordinates.
    QHash<QString, QRectF> frames() const;
    // Whether `windowPoint` (in the window's coordinates, y down from the top of its content)
    // lies within 2 points of a kept frame.
    bool contains(QPointF windowPoint) const;

    static constexpr double slop = 2;

Q_SIGNALS:
    void openIDChanged();

private:
    std::optional<QString> m_openID;
    QHash<QString, QPointer<QWidget>> m_keep;
};
