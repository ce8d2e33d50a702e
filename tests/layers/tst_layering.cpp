/*
 * Goes through the sources of one library for each data row and collects the includes whose first
 * folder names a library that row does not allow. The allowed lists are built by adding to one
 * another, so a library can reach all that the one it builds on can reach. Wrong includes are
 * gathered over the whole folder and reported together, not one per run.
 */
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

// Libraries depend downward only: a header of a higher library included from a lower one would
// build today (every library shares src/ as its include root) and tangle the layers tomorrow.
// This reads every source file and checks each project include against what its library may
// reach.
class LayeringTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void includesPointDown_data() {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QStringList>("reaches");
        const QStringList core{QStringLiteral("core")};
        const QStringList platform = core + QStringList{QStringLiteral("platform")};
        const QStringList design = platform + QStringList{QStringLiteral("design")};
        // Has account but not notes, so window, and desktop and panels which start from this list,
        // may not include notes.
        const QStringList window =
            design + QStringList{QStringLiteral("account"), QStringLiteral("window")};
        QTest::newRow("core") << "core" << core;
        QTest::newRow("platform") << "platform" << platform;
        QTest::newRow("design") << "design" << design;
        QTest::newRow("notes") << "notes" << design + QStringList{QStringLiteral("notes")};
        QTest::newRow("account") << "account" << design + QStringList{QStringLiteral("account")};
        QTest::newRow("window") << "window" << window;
        QTest::newRow("desktop") << "desktop" << window + QStringList{QStringLiteral("desktop")};
        QTest::newRow("panels") << "panels" << window + QStringList{QStringLiteral("panels")};
    }

    void includesPointDown() {
        QFETCH(QString, library);
        QFETCH(QStringList, reaches);
        // app has no row of its own, but it must be listed here: no row reaches it, so an include
        // of it from any checked library is reported.
        static const QStringList libraries{
            QStringLiteral("core"),    QStringLiteral("platform"), QStringLiteral("design"),
            QStringLiteral("notes"),   QStringLiteral("account"),  QStringLiteral("window"),
            QStringLiteral("desktop"), QStringLiteral("panels"),   QStringLiteral("app")};
        // Captures the first folder only: core/ModelJson.h gives core, while QTest has no slash
        // and does not match. The multiline option lets ^ match at each line and not just at the
        // start of the file.
        static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*[<\"](\\w+)/"),
                                                QRegularExpression::MultilineOption);
        const QString root = QStringLiteral(LARKSPAN_SOURCE_DIR "/src/") + library;
        QStringList wrong;
        int files = 0;
        QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            ++files;
            const QString text = QString::fromUtf8(file.readAll());
            for (auto m = include.globalMatch(text); m.hasNext();) {
                const QString target = m.next().captured(1);
                // Folders that are no library of the project, such as sys, are passed over.
                if (libraries.contains(target) && !reaches.contains(target))
                    wrong << file.fileName().mid(root.size() + 1) + QStringLiteral(" -> ") + target;
            }
        }
        // Without this a mistyped or empty folder would pass with nothing read.
        QVERIFY2(files > 0, qPrintable(root));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(", "))));
    }
};

QTEST_GUILESS_MAIN(LayeringTest)
#include "tst_layering.moc"
