/*
 * Tests that XdgAutostart writes a desktop entry whose Exec line gives back the exact program
 * path, and that adding or removing the entry leaves a linked file alone. A small reader undoes
 * the escaping layer by layer, so the tests compare the resulting arguments and not the escaped
 * text. Entries go below a temporary configuration folder; the tests that write there share one
 * entry path, so each has to leave it free.
 */
#include <platform/XdgAutostart.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Reads an Exec value back as a desktop environment does: the string escapes first, then the
// quoting rules, then %% as a literal %. Gives the arguments.
QStringList parseExec(const QString& value) {
    // Two passes, because two layers of escaping lie on top of each other. The backslash of a\b
    // stands as four inside a quoted value: this pass makes them two, the quoting pass below makes
    // them one.
    QString unescaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\' && i + 1 < value.size()) {
            const QChar next = value[++i];
            unescaped += next == u'n'   ? QChar(u'\n')
                         : next == u't' ? QChar(u'\t')
                         : next == u'r' ? QChar(u'\r')
                         : next == u's' ? QChar(u' ')
                                        : next;
        } else {
            unescaped += value[i];
        }
    }
    QStringList args;
    QString current;
    // The flag any remembers that a quote was opened, so that "" counts as an empty argument and
    // not as nothing.
    bool quoted = false, any = false;
    for (qsizetype i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped[i];
        if (quoted) {
            if (c == u'\\' && i + 1 < unescaped.size()) {
                current += unescaped[++i];
            } else if (c == u'"') {
                // Ends the quoted stretch but not the argument: a"b c"d reads as the single
                // argument ab cd.
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == u'"') {
            quoted = any = true;
        } else if (c == u' ') {
            if (any || !current.isEmpty())
                args << current;
            current.clear();
            any = false;
        } else {
            current += c;
        }
    }
    if (any || !current.isEmpty())
        args << current;
    // Done after splitting, on each argument; a pair is taken once, so %%%% becomes %% and not %.
    for (QString& arg : args)
        arg.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return args;
}

QString execLine(const QString& entry) {
    for (const QString& line : entry.split(u'\n'))
        if (line.startsWith(QStringLiteral("Exec=")))
            return line.mid(5);
    // Without an Exec line the value is empty, which parseExec turns into no arguments, so the
    // comparison with the program fails.
    return {};
}

} // namespace

class XdgAutostartTest : public QObject {
    Q_OBJECT
    QTemporaryDir config;

private Q_SLOTS:
    // Set before any XdgAutostart is made, so that entries land in the temporary folder and not
    // among the user's own.
    void initTestCase() { qputenv("XDG_CONFIG_HOME", config.path().toUtf8()); }

    void exec_data() {
        QTest::addColumn<QString>("program");
        QTest::newRow("plain") << "/usr/bin/larkspan";
        QTest::newRow("spaces") << "/home/ada/My Programs/larkspan";
        QTest::newRow("quotes") << "/home/ada/\"odd\" 'name'/larkspan";
        QTest::newRow("shell characters") << "/tmp/$HOME/`id`/a\\b/larkspan";
        QTest::newRow("percent") << "/opt/100%/larkspan %f";
        QTest::newRow("tab and newline") << "/tmp/a\tb\nc/larkspan";
    }
    void exec() {
        QFETCH(QString, program);
        const QString value = XdgAutostart::execValue(program);
        // A raw line break would end the Exec line early and leave the rest of the path as a line
        // of its own.
        QVERIFY(!value.contains(u'\n'));
        QCOMPARE(parseExec(value), QStringList{program});
    }

    void registerAndUnregister() {
        const QString program = QStringLiteral("/home/ada/My \"Apps\"/larkspan");
        XdgAutostart item(QStringLiteral("co.ruvek.larkspan"), program);
        const QString path = config.filePath(QStringLiteral("autostart/co.ruvek.larkspan.desktop"));
        QCOMPARE(item.path(), path);
        QVERIFY(!QFile::exists(path));
        QVERIFY(item.registerItem());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString entry = QString::fromUtf8(file.readAll());
        QVERIFY(entry.startsWith(QStringLiteral("[Desktop Entry]\n")));
        QVERIFY(entry.contains(QStringLiteral("\nType=Application\n")));
        QVERIFY(entry.contains(QStringLiteral("\nIcon=co.ruvek.larkspan\n")));
        QCOMPARE(parseExec(execLine(entry)), QStringList{program});
        QCOMPARE(QFileInfo(path).permissions() & QFile::WriteOther, QFile::Permissions());
        // Registering again replaces the entry whole.
        QVERIFY(item.registerItem());
        QVERIFY(item.unregisterItem());
        QVERIFY(!QFile::exists(path));
        QVERIFY(item.unregisterItem()); // already gone
    }

    void neverWritesThroughALink() {
        XdgAutostart item(QStringLiteral("co.ruvek.larkspan"), QStringLiteral("/usr/bin/larkspan"));
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("precious"));
        QFile precious(target);
        QVERIFY(precious.open(QIODevice::WriteOnly));
        precious.write("keep");
        precious.close();
        QDir().mkpath(config.filePath(QStringLiteral("autostart")));
        // Needs the folder made above and a free name, as QFile::link does not overwrite.
        QVERIFY(QFile::link(target, item.path()));
        QVERIFY(item.registerItem());
        QVERIFY(!QFileInfo(item.path()).isSymLink());
        QVERIFY(precious.open(QIODevice::ReadOnly));
        QCOMPARE(precious.readAll(), QByteArray("keep"));
        precious.close();
        // Removing a link removes the link, never what it points to.
        QVERIFY(QFile::remove(item.path()));
        QVERIFY(QFile::link(target, item.path()));
        QVERIFY(item.unregisterItem());
        QVERIFY(QFile::exists(target));
    }

    void noUsableFolder() {
        // Joined to the autostart folder, this name would step out to evil.desktop beside it; the
        // item must have no path and refuse to register.
        XdgAutostart traversing(QStringLiteral("../evil"), QStringLiteral("/usr/bin/larkspan"));
        QCOMPARE(traversing.path(), QString());
        QVERIFY(!traversing.registerItem());
    }
};

QTEST_GUILESS_MAIN(XdgAutostartTest)
#include "tst_xdgautostart.moc"
