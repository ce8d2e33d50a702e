/*
 * Compares date labels, note order, search results and exported text with fixed expected values.
 * The cases rest on two helpers: at() turns a local wall-clock time into milliseconds since the
 * epoch, and note() wraps such a number, or a small plain one where just the order counts, in a
 * Note. Both at() and the expected labels depend on the zone and locale that initTestCase sets, so
 * it has to run before any time is computed. The tests share no other state, and a function ending
 * in _data fills the table that the test of the same name reads row by row.
 */
#include <core/Time.h>
#include <notes/HistoryModel.h>
#include <notes/Stamp.h>

#include <QLocale>
#include <QTest>
#include <QTimeZone>

#include <ctime>

namespace {
// Local times in the test's zone (Europe/Berlin).
double at(int y, int m, int d, int h, int min) {
    // A QDateTime built without a zone is local time, so the result follows TZ. A double holds
    // millisecond counts of this size exactly, which lets dayRuns compare them for equality.
    return double(QDateTime(QDate(y, m, d), QTime(h, min)).toMSecsSinceEpoch());
}
// The one time fills both time fields, so these tests cannot tell which of the two a function
// reads.
Note note(const QString& id, double createdAt, const QString& text) {
    return Note{id, createdAt, createdAt, text};
}
// ICU puts a narrow no-break space before AM and PM.
const QString nnbsp = QStringLiteral("\u202f");
} // namespace

// Qt Test finds the private slots by name: initTestCase runs once before the others, and the _data
// slots are not counted as tests.
class HistoryModelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // Before the first date is formatted: the formats are made once.
        qputenv("TZ", "Europe/Berlin");
        // The C library keeps the zone it has read; this makes it read TZ again.
        tzset();
        // The month and weekday names and the 12-hour clock in the expected texts come from this
        // locale, whatever the machine is set to.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // One instant in four forms: of these, the year appears just in dated and the day's name just
    // in weekday.
    void stamps() {
        const double t = at(2024, 3, 31, 10, 50);
        QCOMPARE(Stamp::time(t), QStringLiteral("10:50") + nnbsp + QStringLiteral("AM"));
        QCOMPARE(Stamp::full(t), QStringLiteral("Mar 31, 10:50") + nnbsp + QStringLiteral("AM"));
        QCOMPARE(Stamp::weekday(t), QStringLiteral("Sunday, Mar 31"));
        QCOMPARE(Stamp::dated(t), QStringLiteral("Mar 31, 2024"));
    }

    // The rows cover four outcomes: Today, Yesterday, weekday and date within the same year, and
    // date with year for another year.
    void dayLabel_data() {
        QTest::addColumn<double>("created");
        QTest::addColumn<double>("now");
        QTest::addColumn<QString>("label");
        QTest::newRow("earlier today")
            << at(2024, 5, 14, 0, 5) << at(2024, 5, 14, 23, 0) << QStringLiteral("Today");
        // The two times are only 40 minutes apart, but midnight lies between them: calendar days
        // count, not elapsed hours.
        QTest::newRow("23:30 yesterday")
            << at(2024, 5, 13, 23, 30) << at(2024, 5, 14, 0, 10) << QStringLiteral("Yesterday");
        // The night the clocks go forward the day is 23 hours long, and back 25.
        QTest::newRow("yesterday, a 23-hour day")
            << at(2024, 3, 31, 23, 30) << at(2024, 4, 1, 9, 0) << QStringLiteral("Yesterday");
        // From one day's start to the next is 25 hours here and 23 in the row above. Dividing by
        // 24 and dropping the rest would give 1 here but 0 above, which would read as Today.
        QTest::newRow("yesterday, a 25-hour day")
            << at(2024, 10, 27, 23, 30) << at(2024, 10, 28, 9, 0) << QStringLiteral("Yesterday");
        QTest::newRow("today, after the change")
            << at(2024, 3, 31, 4, 0) << at(2024, 3, 31, 23, 0) << QStringLiteral("Today");
        QTest::newRow("three days ago") << at(2024, 5, 11, 12, 0) << at(2024, 5, 14, 12, 0)
                                        << QStringLiteral("Saturday, May 11");
        QTest::newRow("same date last year")
            << at(2023, 5, 14, 12, 0) << at(2024, 5, 14, 12, 0) << QStringLiteral("May 14, 2023");
        // Only two days back, yet the year differs, so the form with the year wins over the
        // weekday form.
        QTest::newRow("last year, two days ago")
            << at(2023, 12, 30, 12, 0) << at(2024, 1, 1, 8, 0) << QStringLiteral("Dec 30, 2023");
        // A later day gets the weekday form too; a negative distance must not fall into Today or
        // Yesterday.
        QTest::newRow("a day to come")
            << at(2024, 5, 20, 12, 0) << at(2024, 5, 14, 12, 0) << QStringLiteral("Monday, May 20");
    }
    void dayLabel() {
        QFETCH(double, created);
        QFETCH(double, now);
        QFETCH(QString, label);
        // Both times are cut to the start of their day before the call, so the label never depends
        // on the hour.
        QCOMPARE(Stamp::dayLabel(startOfDay(created), startOfDay(now)), label);
    }

    // The result holds indexes into the list, not notes. Without "current" and the blank note
    // (index 1), the times 400, 300, 300, 100 give 5, 2, 4, 0: newest first, and equal times in
    // list order.
    void earlierNotes() {
        const QList<Note> notes{
            note(QStringLiteral("a"), 100, QStringLiteral("first")),
            note(QStringLiteral("blank"), 500, QStringLiteral(" \t\n ")),
            note(QStringLiteral("b"), 300, QStringLiteral("same time, listed first")),
            note(QStringLiteral("current"), 900, QStringLiteral("in progress")),
            note(QStringLiteral("c"), 300, QStringLiteral("same time, listed second")),
            note(QStringLiteral("d"), 400, QStringLiteral("newest")),
        };
        QCOMPARE(HistoryModel::earlierNotes(notes, QStringLiteral("current")),
                 (QList<qsizetype>{5, 2, 4, 0}));
        // With no current note, index 3 is an ordinary note, and its time of 900 puts it first.
        QCOMPARE(HistoryModel::earlierNotes(notes, std::nullopt),
                 (QList<qsizetype>{3, 5, 2, 4, 0}));
    }

    // An item's id is the note's id, a colon and the line's number counted from 0, so "Second" on
    // the third line is "n:2". Its time is that of the note.
    void doneItems() {
        const Note n = note(QStringLiteral("n"), 700,
                            QStringLiteral("plain\n- [x] First\n  * [X]   Second  "));
        const Note older = note(QStringLiteral("o"), 100, QStringLiteral("- [x] Old"));
        const Note blank = note(QStringLiteral("b"), 400, QString());
        // The older note is passed first but comes out last, and within one note the lower line
        // comes first.
        QCOMPARE(HistoryModel::doneItems({older, n, blank}),
                 (QList<DoneItem>{{QStringLiteral("n:2"), QStringLiteral("Second"), 700},
                                  {QStringLiteral("n:1"), QStringLiteral("First"), 700},
                                  {QStringLiteral("o:0"), QStringLiteral("Old"), 100}}));
        // Not done lines: nothing after the box, no blank after the dash, open, another mark.
        const Note none =
            note(QStringLiteral("x"), 1, QStringLiteral("- [x]\n-[x] a\n- [ ] open\n+ [x] plus"));
        QVERIFY(HistoryModel::doneItemsOf(none).isEmpty());
    }

    void search_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("found");
        QTest::newRow("upper query, lower text")
            << QStringLiteral("ship the build") << QStringLiteral("SHIP") << true;
        QTest::newRow("lower query, upper text")
            << QStringLiteral("Ship The Build") << QStringLiteral("the b") << true;
        QTest::newRow("no accent does not find one")
            << QStringLiteral("Lunch at the café") << QStringLiteral("cafe") << false;
        QTest::newRow("accent finds accent")
            << QStringLiteral("Lunch at the CAFÉ") << QStringLiteral("café") << true;
        QTest::newRow("decomposed finds composed")
            << QStringLiteral("caf\u00e9") << QStringLiteral("cafe\u0301") << true;
        QTest::newRow("composed finds decomposed")
            << QStringLiteral("cafe\u0301") << QStringLiteral("caf\u00e9") << true;
        QTest::newRow("leading space is trimmed")
            << QStringLiteral("notes") << QStringLiteral(" no") << true;
        QTest::newRow("inner space counts")
            << QStringLiteral("notes") << QStringLiteral("n o") << false;
        // Spaces and tabs are trimmed from a query but a line break is not: were it dropped, the
        // key would be "a" and would be found in "a b".
        QTest::newRow("line break is no blank")
            << QStringLiteral("a b") << QStringLiteral("a\n") << false;
    }
    void search() {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(bool, found);
        // Query and text each go through their own preparation before matches compares them; case
        // and composed or decomposed accents are evened out on that way.
        const QString key = HistoryModel::searchKey(query);
        QVERIFY(!key.isEmpty());
        QCOMPARE(HistoryModel::matches(HistoryModel::searchable(text), key), found);
    }

    void blankQueries() {
        for (const QString& query : {QString(), QStringLiteral("   "), QStringLiteral(" \t ")}) {
            QVERIFY(HistoryModel::searchKey(query).isEmpty());
            QCOMPARE(HistoryModel::emptyText(false, query).title,
                     QStringLiteral("No earlier notes yet."));
        }
    }

    void searchField() {
        // The field appears from four notes on, and a query of blanks counts as none.
        QVERIFY(!HistoryModel::showsSearch(3, QString()));
        QVERIFY(HistoryModel::showsSearch(4, QString()));
        QVERIFY(!HistoryModel::showsSearch(3, QStringLiteral("  ")));
        // Kept while a query is set, so the filter can be seen and cleared.
        QVERIFY(HistoryModel::showsSearch(1, QStringLiteral("x")));
    }

    void emptyTexts_data() {
        QTest::addColumn<bool>("completed");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");
        const QString shorter = QStringLiteral("Try a shorter or different word.");
        QTest::newRow("notes") << false << QString() << QStringLiteral("No earlier notes yet.")
                               << QStringLiteral("Each session’s note lands here when the next "
                                                 "one starts.");
        QTest::newRow("notes, search") << false << QStringLiteral("  Plan\t")
                                       << QStringLiteral("No notes match “Plan”.") << shorter;
        QTest::newRow("completed")
            << true << QString() << QStringLiteral("Nothing checked off yet.")
            << QStringLiteral("Check off a priority and it is listed here.");
        // The query is put into the title literally after trimming: a "%1" must not be taken for a
        // placeholder, nor "<b>" be escaped or dropped.
        QTest::newRow("completed, search")
            << true << QStringLiteral(" %1 <b>")
            << QStringLiteral("Nothing completed matches “%1 <b>”.") << shorter;
    }
    void emptyTexts() {
        QFETCH(bool, completed);
        QFETCH(QString, query);
        QFETCH(QString, title);
        QFETCH(QString, detail);
        const HistoryModel::EmptyText text = HistoryModel::emptyText(completed, query);
        QCOMPARE(text.title, title);
        QCOMPARE(text.detail, detail);
    }

    // The times come newest first, and neighbours on the same day form one run of day start and
    // count. 22:00 and 0:00 on May 14 make a run of 2, while 23:59 the evening before starts a new
    // one. March 31 appears twice because the years differ.
    void dayRuns() {
        const QList<double> times{at(2024, 5, 14, 22, 0),  at(2024, 5, 14, 0, 0),
                                  at(2024, 5, 13, 23, 59), at(2024, 3, 31, 23, 0),
                                  at(2024, 3, 31, 0, 30),  at(2023, 3, 31, 12, 0)};
        const QList<HistoryModel::DayRun> runs = HistoryModel::dayRuns(times);
        QCOMPARE(runs, (QList<HistoryModel::DayRun>{{at(2024, 5, 14, 0, 0), 2},
                                                    {at(2024, 5, 13, 0, 0), 1},
                                                    {at(2024, 3, 31, 0, 0), 2},
                                                    {at(2023, 3, 31, 0, 0), 1}}));
    }

    // The notes go in newest first and come out oldest first. Each text is kept to the character:
    // the line break after "Alpha" stays in front of the separator's own two, and the blanks
    // around "C" survive. Nothing follows the last note.
    void exportBytes() {
        const Note a = note(QStringLiteral("a"), at(2024, 3, 8, 9, 5), QStringLiteral("Alpha\n"));
        const Note b = note(QStringLiteral("b"), at(2024, 3, 8, 15, 50), QStringLiteral("- [x] B"));
        const Note c = note(QStringLiteral("c"), at(2024, 3, 9, 0, 1), QStringLiteral("  C  "));
        const QString text = HistoryModel::exportText({c, b, a});
        const QByteArray expected = "## Mar 8, 9:05\u202fAM\n\nAlpha\n"
                                    "\n\n---\n\n"
                                    "## Mar 8, 3:50\u202fPM\n\n- [x] B"
                                    "\n\n---\n\n"
                                    "## Mar 9, 12:01\u202fAM\n\n  C  ";
        QCOMPARE(text.toUtf8(), expected);
        QCOMPARE(HistoryModel::exportText({}), QString());
    }
};

// Nothing here needs fonts or windows, so a core application without a display is enough.
QTEST_GUILESS_MAIN(HistoryModelTest)
#include "tst_historymodel.moc"
