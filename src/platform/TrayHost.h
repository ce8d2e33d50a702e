#pragma once

#include <QColor>
#include <QObject>

#include <optional>

// The desktop's tray host as far as this program can see it: when one starts, goes away or
// is replaced, and the colour it asks icons to draw their foreground in.
class TrayHost : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The foreground colour the host announces; nothing when it says none.
    virtual std::optional<QColor> foreground() const = 0;

Q_SIGNALS:
    // A host appeared, went away or was replaced, or its colours changed.
    void changed();
};
