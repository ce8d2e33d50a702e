#pragma once

#include <QAccessibleWidget>

class ContentView;

// The main view as assistive technology reads it: it holds the keyboard until Tab moves it,
// so it is what a screen reader's "where am I" reads. Its name is "Timer" and its
// description where the timer stands, read fresh on each request ("Focus, 19 minutes
// 46 seconds left").
class ContentViewAccessible : public QAccessibleWidget {
public:
    explicit ContentViewAccessible(ContentView* view);

    // Installed once, by the first view made.
    static QAccessibleInterface* factory(const QString& className, QObject* object);

    QString text(QAccessible::Text t) const override;
};
