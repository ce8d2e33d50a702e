#pragma once

#include <QAccessibleWidget>

class WindowButton;

// A window button ("Close", "Minimise", "Zoom") as assistive technology sees it: a push button
// with a press action.
class WindowButtonAccessible : public QAccessibleWidget {
public:
    explicit WindowButtonAccessible(WindowButton* button);

    // Installed once, by the first window button made.
    static QAccessibleInterface* factory(const QString& className, QObject* object);

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
};
