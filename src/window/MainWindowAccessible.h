#pragma once

#include <QAccessibleWidget>

class MainWindow;

// The frameless main window as assistive technology sees it: a window (a frame, for AT-SPI),
// whose parts are its content and its own window buttons. The resize grips along its edges
// are invisible strips for the pointer and are left out.
class MainWindowAccessible : public QAccessibleWidget {
public:
    explicit MainWindowAccessible(MainWindow* window);

    // Installed once, by the first main window made.
    static QAccessibleInterface* factory(const QString& className, QObject* object);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

private:
    QList<QAccessibleInterface*> parts() const;
};
