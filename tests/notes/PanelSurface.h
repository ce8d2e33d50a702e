#pragma once

#include <design/RGBAColor.h>
#include <design/Theme.h>

#include <QPainter>
#include <QWidget>

// A window painted like the side panel, for the lists to be shown on.
class PanelSurface : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), toQColor(Theme::panel));
    }
};
