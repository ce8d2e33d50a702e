// The dial on a screen of twice the density (the test runs with QT_SCALE_FACTOR=2).
#include <core/Settings.h>
#include <core/Time.h>
#include <design/Accent.h>
#include <window/dial/Dial.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTest>

class DialScaledTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The arc's glow is blurred at a lower resolution and stretched; stretched smoothly, it
    // falls off without steps.
    void glowFallsOffSmoothly() {
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
        ManualClock clock;
        const double d = 20 * 60'000.0;
        TimerState timer;
        timer.status = TimerStatus::Running;
        timer.durationMs = timer.remainingMs = d;
        timer.endAt = clock.ms() + 0.4 * d;
        QWidget root;
        root.setAutoFillBackground(true);
        QPalette pal = root.palette();
        pal.setColor(QPalette::Window, QColor(0x12, 0x12, 0x14));
        root.setPalette(pal);
        setAccent(&root, Settings().focusColor());
        auto* dial = new Dial(
            {.timer = timer, .secondsLeft = 8 * 60, .status = "Focus", .cycle = DialCycle{4, 1}},
            &root);
        root.resize(dial->size());
        const QImage image = root.grab().toImage();
        QCOMPARE(image.size(), QSize(760, 760));
        QDir().mkpath(QStringLiteral("screenshots"));
        image.save(QStringLiteral("screenshots/dial-running-dpr2.png"));

        // Along the radius at 9 o'clock, where the remaining arc lies, from just outside its
        // stroke to where the glow has faded: the glow falls off in many small steps. Drawn
        // from its pixels unfiltered, it would fall in steps four device pixels wide.
        const int y = 380;
        QList<int> red;
        for (int x = 2 * (190 - 160); x >= 2 * (190 - 172); --x)
            red.append(qRed(image.pixel(x, y)));
        int flat = 0, largest = 0;
        for (qsizetype i = 1; i < red.size(); ++i) {
            flat += red[i] == red[i - 1];
            largest = std::max(largest, std::abs(red[i] - red[i - 1]));
        }
        const int fall = red.first() - red.last();
        QVERIFY2(fall > 20, qPrintable(QString::number(fall)));
        QVERIFY2(flat <= red.size() / 3, qPrintable(QString::number(flat)));
        QVERIFY2(largest * 6 <= fall, qPrintable(QString::number(largest)));
    }
};

QTEST_MAIN(DialScaledTest)
#include "tst_dialscaled.moc"
