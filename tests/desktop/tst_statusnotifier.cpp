#include "FakeAlertWindowFactory.h"
#include "fakes/FakeStatusNotifierWatcher.h"

#include <core/LocalPrefs.h>
#include <core/PomodoroStore.h>
#include <core/Time.h>
#include <core/UserDefaults.h>
#include <desktop/SessionAlert.h>
#include <desktop/TrayContent.h>
#include <desktop/TrayItem.h>
#include <desktop/TrayLabel.h>
#include <platform/DBusStatusNotifierItem.h>
#include <platform/SniPixmap.h>
#include <platform/StatusNotifierItemAdaptor.h>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString itemPath = QStringLiteral("/StatusNotifierItem");

// The tray item with its D-Bus side, as the program makes it.
struct Fixture {
    explicit Fixture(const DBusStatusNotifierItem::Timing& timing = {}) : sniTiming(timing) {}

    DBusStatusNotifierItem::Timing sniTiming;
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    LocalPrefs prefs{defaults};
    PomodoroStore store{QString()};
    SessionAlert alert{std::make_unique<FakeAlertWindowFactory>()};
    TrayItem item{
        store,
        prefs,
        alert,
        {},
        nullptr,
        std::make_unique<DBusStatusNotifierItem>(QDBusConnection::sessionBus(), sniTiming)};

    DBusStatusNotifierItem& sni() {
        return *static_cast<DBusStatusNotifierItem*>(item.statusItem());
    }
    bool onBus() {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(sni().serviceName());
    }
    bool xembedShown() { return item.trayIcon() && item.trayIcon()->isVisible(); }
};

// Sends `method` to the item from the watcher's side and waits for the answer, which this
// thread's event loop serves.
QDBusMessage ask(const FakeStatusNotifierWatcher& watcher, const QString& service,
                 const QString& interface, const QString& method, const QVariantList& args) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, itemPath, interface, method);
    call.setArguments(args);
    QDBusPendingCall pending = watcher.connection().asyncCall(call);
    if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 10'000))
        return {};
    return pending.reply();
}

QVariant itemProperty(const FakeStatusNotifierWatcher& watcher, const QString& service,
                      const QString& name) {
    const QDBusMessage reply =
        ask(watcher, service, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"), {itemInterface, name});
    if (reply.type() != QDBusMessage::ReplyMessage)
        return {};
    return reply.arguments().value(0).value<QDBusVariant>().variant();
}

} // namespace

// The tray item on desktops whose tray speaks the StatusNotifierItem protocol.
class StatusNotifierTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
        QGuiApplication::setApplicationName(QStringLiteral("Larkspan"));
        QGuiApplication::setDesktopFileName(QStringLiteral("co.ruvek.larkspan"));
    }

    // The program starts first; the watcher comes later, is replaced, ends and comes back. The
    // item is always in exactly one tray while the preference is on.
    void followsTheWatcher() {
        Fixture f;
        const QString service = f.sni().serviceName();
        QVERIFY(service.startsWith(QStringLiteral("org.kde.StatusNotifierItem-%1-")
                                       .arg(QCoreApplication::applicationPid())));
        QVERIFY(f.xembedShown());
        QVERIFY(!f.onBus());

        FakeStatusNotifierWatcher first;
        QVERIFY(first.start(QStringLiteral("watcher-1")));
        QTRY_COMPARE(first.registered, QStringList{service});
        QVERIFY(f.onBus());
        QVERIFY(!f.xembedShown());

        // A new watcher takes the name over: it is told at once.
        FakeStatusNotifierWatcher second;
        QVERIFY(second.start(QStringLiteral("watcher-2")));
        QTRY_COMPARE(second.registered, QStringList{service});
        QVERIFY(!f.xembedShown());

        // Switched off, the item leaves the bus and shows nowhere; back on, it registers again.
        f.prefs.setTrayEnabled(false);
        QVERIFY(!f.onBus());
        QVERIFY(!f.xembedShown());
        f.prefs.setTrayEnabled(true);
        QTRY_COMPARE(second.registered.size(), 2);
        QVERIFY(!f.xembedShown());

        // The watcher ends: the XEmbed icon takes over, and the name is given up.
        second.stop();
        QTRY_VERIFY(f.xembedShown());
        QVERIFY(!f.onBus());
        QVERIFY(!f.sni().registered());

        // And it starts again.
        FakeStatusNotifierWatcher third;
        QVERIFY(third.start(QStringLiteral("watcher-3")));
        QTRY_COMPARE(third.registered, QStringList{service});
        QVERIFY(!f.xembedShown());
    }

    // A watcher that refuses is asked again; one that keeps refusing is left for XEmbed, as is
    // every watcher while the item cannot be offered on the bus.
    void refusedRegistration_data() {
        QTest::addColumn<int>("refusals");
        QTest::addColumn<bool>("pathTaken");
        QTest::addColumn<bool>("inWatcher");
        QTest::newRow("refused twice") << 2 << false << true;
        QTest::newRow("always refused") << 1000 << false << false;
        QTest::newRow("object path taken") << 0 << true << false;
    }
    void refusedRegistration() {
        QFETCH(int, refusals);
        QFETCH(bool, pathTaken);
        QFETCH(bool, inWatcher);
        QObject squatter;
        if (pathTaken) {
            QVERIFY(QDBusConnection::sessionBus().registerObject(itemPath, &squatter));
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("^could not offer.*")));
        } else if (!inWatcher) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                                   "^the tray refused the item.*not ready.*")));
        }
        Fixture f({.retryDelayMs = 5});
        QSignalSpy seen(&f.sni(), &StatusNotifierItem::availableChanged);
        FakeStatusNotifierWatcher watcher;
        watcher.refuse = refusals;
        QVERIFY(watcher.start(QStringLiteral("watcher")));
        QTRY_VERIFY(!seen.isEmpty());
        if (inWatcher) {
            QTRY_COMPARE(watcher.registered, QStringList{f.sni().serviceName()});
            QVERIFY(!f.xembedShown());
        } else {
            QTRY_VERIFY(f.xembedShown());
            QVERIFY(!f.sni().available());
            QVERIFY(!f.onBus());
            QVERIFY(watcher.registered.isEmpty());
        }
        QDBusConnection::sessionBus().unregisterObject(itemPath);
    }

    void properties_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("Category") << "Category" << QVariant(QStringLiteral("ApplicationStatus"));
        QTest::newRow("Id") << "Id" << QVariant(QStringLiteral("co.ruvek.larkspan"));
        QTest::newRow("Title") << "Title" << QVariant(QStringLiteral("Larkspan"));
        QTest::newRow("Status") << "Status" << QVariant(QStringLiteral("Active"));
        QTest::newRow("ItemIsMenu") << "ItemIsMenu" << QVariant(false);
        QTest::newRow("WindowId") << "WindowId" << QVariant(0);
    }
    void properties() {
        QFETCH(QString, name);
        QFETCH(QVariant, value);
        Fixture f;
        FakeStatusNotifierWatcher watcher;
        QVERIFY(watcher.start(QStringLiteral("watcher")));
        QTRY_VERIFY(f.sni().registered());
        QCOMPARE(itemProperty(watcher, f.sni().serviceName(), name), value);
    }

    // The icon travels as it is drawn, in both sizes; the tool tip's title is the label's text.
    void iconAndToolTip() {
        ManualClock clock(1'000'000);
        Fixture f;
        f.store.start();
        FakeStatusNotifierWatcher watcher;
        QVERIFY(watcher.start(QStringLiteral("watcher")));
        QTRY_VERIFY(f.sni().registered());
        const QString service = f.sni().serviceName();

        const auto pixmaps = qdbus_cast<QList<SniPixmap>>(
            itemProperty(watcher, service, QStringLiteral("IconPixmap")).value<QDBusArgument>());
        QCOMPARE(pixmaps.size(), 2);
        for (const SniPixmap& pixmap : pixmaps) {
            QCOMPARE(pixmap.width, pixmap.height);
            const QImage drawn = TrayLabel::render(f.item.label()->current(), pixmap.width);
            QCOMPARE(pixmap, SniPixmap::fromImage(drawn));
        }
        QCOMPARE(pixmaps[0].width, 22);
        QCOMPARE(pixmaps[1].width, 64);

        const auto tip = qdbus_cast<SniToolTip>(
            itemProperty(watcher, service, QStringLiteral("ToolTip")).value<QDBusArgument>());
        QCOMPARE(tip.title, QStringLiteral("20:00"));
        QCOMPARE(tip.description, QString());
    }

    // Pixels go out unpremultiplied, A R G B each, row by row.
    void pixmapBytes_data() {
        QTest::addColumn<QColor>("first");
        QTest::addColumn<QColor>("second");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("opaque") << QColor(0xff, 0x00, 0x00) << QColor(0x12, 0x34, 0x56)
                                << QByteArray::fromHex("ffff0000ff123456");
        QTest::newRow("half transparent")
            << QColor(0x00, 0x00, 0xff, 0x80) << QColor(0xff, 0xff, 0xff, 0x00)
            << QByteArray::fromHex("800000ff00000000");
    }
    void pixmapBytes() {
        QFETCH(QColor, first);
        QFETCH(QColor, second);
        QFETCH(QByteArray, bytes);
        QImage image(2, 1, QImage::Format_ARGB32_Premultiplied);
        image.setPixelColor(0, 0, first);
        image.setPixelColor(1, 0, second);
        const SniPixmap pixmap = SniPixmap::fromImage(image);
        QCOMPARE(pixmap.width, 2);
        QCOMPARE(pixmap.height, 1);
        QCOMPARE(pixmap.bytes.toHex(), bytes.toHex());
    }

    // A left click (Activate) and a right click (ContextMenu) open the same menu there.
    void clicksOpenTheMenu_data() {
        QTest::addColumn<QString>("method");
        QTest::newRow("left click") << "Activate";
        QTest::newRow("right click") << "ContextMenu";
    }
    void clicksOpenTheMenu() {
        QFETCH(QString, method);
        Fixture f;
        FakeStatusNotifierWatcher watcher;
        QVERIFY(watcher.start(QStringLiteral("watcher")));
        QTRY_VERIFY(f.sni().registered());
        const QDBusMessage reply =
            ask(watcher, f.sni().serviceName(), itemInterface, method, {120, 80});
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QTRY_VERIFY(f.item.menu()->isVisible());
        QCOMPARE(f.item.menu()->pos(), QPoint(120, 80));
        QCOMPARE(f.item.menu()->itemTexts().first(), QStringLiteral("Start"));
        f.item.menu()->hide();
    }

    // Hosts are told to read the icon or the tool tip again only when it changed: the tool tip
    // once a second while the timer runs, the icon once a minute, never for a picture drawn
    // the same again, and not at all while the item is hidden.
    void newIconOnlyOnAChange() {
        ManualClock clock(1'000'000);
        Fixture f;
        FakeStatusNotifierWatcher watcher;
        QVERIFY(watcher.start(QStringLiteral("watcher")));
        QTRY_VERIFY(f.sni().registered());
        auto* adaptor = f.sni().findChild<StatusNotifierItemAdaptor*>();
        QVERIFY(adaptor);
        QSignalSpy icons(adaptor, &StatusNotifierItemAdaptor::NewIcon);
        QSignalSpy tips(adaptor, &StatusNotifierItemAdaptor::NewToolTip);
        QSignalSpy heard(this, &StatusNotifierTest::heardNewIcon);
        QVERIFY(watcher.connection().connect(f.sni().serviceName(), itemPath, itemInterface,
                                             QStringLiteral("NewIcon"), this,
                                             SIGNAL(heardNewIcon())));

        f.store.start();
        QCOMPARE(icons.size(), 1);
        QCOMPARE(tips.size(), 1);
        QTRY_COMPARE(heard.size(), 1); // it really goes out on the bus
        clock.advance(200);
        f.store.ticker()->bump();
        f.store.ticker()->bump();
        QCOMPARE(icons.size(), 1);
        QCOMPARE(tips.size(), 1);
        clock.advance(1'000);
        f.store.ticker()->bump();
        QCOMPARE(icons.size(), 2);
        QCOMPARE(tips.size(), 2);
        clock.advance(1'000);
        f.store.ticker()->bump();
        QCOMPARE(icons.size(), 2);
        QCOMPARE(tips.size(), 3);

        // A new ink changes the picture, not the text.
        f.item.label()->setInk(RGBA::fromRgb(0x202020));
        QCOMPARE(icons.size(), 3);
        QCOMPARE(tips.size(), 3);
        // A break's pill keeps its own colours: a new ink draws the same picture again.
        f.store.skip();
        QCOMPARE(icons.size(), 4);
        QCOMPARE(tips.size(), 4);
        const int renders = f.item.label()->renders();
        f.item.label()->setInk(RGBA::fromRgb(0xf0f0f0));
        QCOMPARE(f.item.label()->renders(), renders + 1);
        QCOMPARE(icons.size(), 4);

        // Hidden, nothing is sent; shown again, hosts read it all afresh.
        f.prefs.setTrayEnabled(false);
        clock.advance(1'000);
        f.store.ticker()->bump();
        QCOMPARE(icons.size(), 4);
        QCOMPARE(tips.size(), 4);
        f.prefs.setTrayEnabled(true);
        QTRY_COMPARE(watcher.registered.size(), 2);
        const auto tip = qdbus_cast<SniToolTip>(
            itemProperty(watcher, f.sni().serviceName(), QStringLiteral("ToolTip"))
                .value<QDBusArgument>());
        QCOMPARE(tip.title, f.item.label()->toolTip());
    }

    // Hosts that show a text beside the icon read the whole time there, with its widest form,
    // and hear when it changes; idle, there is none.
    void labelBesideTheIcon() {
        ManualClock clock(1'000'000);
        Fixture f;
        FakeStatusNotifierWatcher watcher;
        QVERIFY(watcher.start(QStringLiteral("watcher")));
        QTRY_VERIFY(f.sni().registered());
        const QString service = f.sni().serviceName();
        const auto label = [&] {
            return QStringList{
                itemProperty(watcher, service, QStringLiteral("XAyatanaLabel")).toString(),
                itemProperty(watcher, service, QStringLiteral("XAyatanaLabelGuide")).toString()};
        };
        QCOMPARE(label(), (QStringList{QString(), QString()}));
        QSignalSpy heard(this, &StatusNotifierTest::heardNewLabel);
        QVERIFY(watcher.connection().connect(service, itemPath, itemInterface,
                                             QStringLiteral("XAyatanaNewLabel"), this,
                                             SLOT(newLabel(QString, QString))));

        f.store.start();
        QCOMPARE(label(), (QStringList{QStringLiteral("20:00"), QStringLiteral("00:00")}));
        QTRY_COMPARE(heard.size(), 1);
        QCOMPARE(heard.last(), (QVariantList{QStringLiteral("20:00"), QStringLiteral("00:00")}));
        clock.advance(1'000);
        f.store.ticker()->bump();
        QCOMPARE(label().first(), QStringLiteral("19:59"));
        QTRY_COMPARE(heard.size(), 2);
        f.store.stop();
        QCOMPARE(label(), (QStringList{QString(), QString()}));
        QTRY_COMPARE(heard.size(), 3);
    }

public Q_SLOTS:
    void newLabel(const QString& label, const QString& guide) {
        Q_EMIT heardNewLabel(label, guide);
    }

Q_SIGNALS:
    void heardNewIcon();
    void heardNewLabel(const QString& label, const QString& guide);
};

QTEST_MAIN(StatusNotifierTest)
#include "tst_statusnotifier.moc"
