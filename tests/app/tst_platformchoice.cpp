/*
 * Feeds the choice of Qt platform plugin a made-up environment and compares the answer with a
 * table. Each row of choice_data() gives the values of three environment variables and the
 * expected plugin list, and choice() runs once per row. The lookup is passed in as a function, so
 * the process's own environment is neither read nor changed.
 */
#include <app/PlatformChoice.h>

#include <QMap>
#include <QTest>

// Which window system the program asks Qt for, from the environment it starts in.
class PlatformChoiceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void choice_data() {
        QTest::addColumn<QByteArray>("qpa");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QByteArray>("chosen");
        QTest::newRow("X11 desktop")
            << QByteArray() << QByteArray(":0") << QByteArray() << QByteArray("xcb");
        // Xwayland first, so docking and the hot key work; Wayland if the X server is gone.
        QTest::newRow("Wayland with Xwayland")
            << QByteArray() << QByteArray(":0") << QByteArray("wayland-0")
            << QByteArray("xcb;wayland");
        QTest::newRow("Wayland alone")
            << QByteArray() << QByteArray() << QByteArray("wayland-0") << QByteArray("wayland");
        QTest::newRow("no display: Qt says why")
            << QByteArray() << QByteArray() << QByteArray() << QByteArray();
        // With both displays set the answer would be "xcb;wayland"; a value already in
        // QT_QPA_PLATFORM makes it empty instead.
        QTest::newRow("the user's choice stands")
            << QByteArray("wayland") << QByteArray(":0") << QByteArray("wayland-0") << QByteArray();
        QTest::newRow("offscreen stands")
            << QByteArray("offscreen") << QByteArray() << QByteArray() << QByteArray();
    }
    void choice() {
        QFETCH(QByteArray, qpa);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, wayland);
        QFETCH(QByteArray, chosen);
        // An unset variable is stood for by an empty value.
        const QMap<QByteArray, QByteArray> env{
            {"QT_QPA_PLATFORM", qpa}, {"DISPLAY", display}, {"WAYLAND_DISPLAY", wayland}};
        QCOMPARE(PlatformChoice::choose([&](const char* name) { return env.value(name); }), chosen);
    }
};

QTEST_GUILESS_MAIN(PlatformChoiceTest)
#include "tst_platformchoice.moc"
