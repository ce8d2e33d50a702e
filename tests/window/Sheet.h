#pragma once

#include <design/RGBAColor.h>
#include <design/Theme.h>

#include <design/FakeTime.h>

#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

// A window-coloured sheet on which views are laid out in their states and saved for review.
class Sheet : public QWidget {
public:
    explicit Sheet(QSize size, QWidget* parent = nullptr) : QWidget(parent) { resize(size); }

    QImage shoot(FakeTime& time, const QString& name, double settle = 2) {
        show();
        if (!QTest::qWaitForWindowExposed(this))
            qWarning("sheet not exposed");
        time.advance(settle);
        const QImage image = grab().toImage();
        QDir().mkpath(QStringLiteral("screenshots"));
        image.save(QStringLiteral("screenshots/%1.png").arg(name));
        return image;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), toQColor(Theme::background));
    }
};

// `top` drawn with its opacity over an opaque background, as the screen shows it.
inline QColor over(const RGBA& top, const RGBA& background) {
    const double a = top.a;
    return toQColor({top.r * a + background.r * (1 - a), top.g * a + background.g * (1 - a),
                     top.b * a + background.b * (1 - a), 1});
}

inline bool near(const QColor& a, const QColor& b, int tolerance = 3) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}
