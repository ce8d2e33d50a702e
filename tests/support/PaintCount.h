#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

// Counts the paints a widget gets from now on.
struct PaintCount : QObject {
    explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
    int count = 0;
};
