#pragma once

#include <QObject>
#include <QPoint>

class QIcon;
class QString;

// A tray item shown by a host that speaks the StatusNotifierItem protocol (KDE Plasma, GNOME's
// AppIndicator extension, waybar and others). It shows while it is asked to and such a host is
// there, also one that starts or restarts later; clicks on it come back as signals.
class StatusNotifierItem : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether such a host runs now; while it does, the item shows there and nowhere else.
    virtual bool available() const = 0;
    // Shows the item in the host whenever there is one, or takes it away.
    virtual void setShown(bool shown) = 0;
    virtual void setIcon(const QIcon& icon) = 0;
    virtual void setToolTip(const QString& text) = 0;
    // A short text that some hosts show beside the icon; empty for none. `guide` is the
    // widest text it will hold, so such a host can keep the item's width steady.
    virtual void setLabel(const QString& text, const QString& guide) = 0;

Q_SIGNALS:
    // A host appeared or went away.
    void availableChanged();
    // A primary click (usually the left button), at this point on the screen.
    void activated(QPoint at);
    // The host asks for the item's menu at this point on the screen.
    void contextMenuRequested(QPoint at);
};
