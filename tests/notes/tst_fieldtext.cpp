/*
 * Reads two kinds of line edit through Qt's accessibility interfaces, the way a screen reader
 * would, and compares the answers with the text put in. The first test needs no window: it checks
 * role, state, value, attribute runs and, for a password, that no call gives a character away. The
 * second shows a field too narrow for its text and checks that character boxes and points on the
 * screen agree after scrolling.
 */
#include <design/kit/CaretEdit.h>
#include <notes/CaretLineEdit.h>

#include <QAccessible>
#include <QTest>

#include <memory>

// What assistive technology reads of each kind of text field. A screen reader builds the line
// it speaks from the field's text cut into runs of text attributes, so the run at any offset
// must span the whole text, or the characters beyond it go unspoken ("Ad" for "Ada"). A field
// that hides its text gives none of its characters through any call.
class FieldTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fieldReadsWhole_data() {
        QTest::addColumn<QString>("kind"); // kit: CaretEdit; notes: CaretLineEdit
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("secure");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("kit field") << "kit"
                                   << "Ada" << false << false;
        QTest::newRow("kit field, hex") << "kit"
                                        << "ff7361" << false << false;
        QTest::newRow("kit field, empty") << "kit"
                                          << "" << false << false;
        QTest::newRow("kit field, read-only") << "kit"
                                              << "Ada Lovelace" << false << true;
        QTest::newRow("password") << "kit"
                                  << "hunter2x" << true << false;
        QTest::newRow("priority field") << "notes"
                                        << "Ada" << false << false;
        QTest::newRow("priority field, words") << "notes"
                                               << "Call Ada back" << false << false;
        QTest::newRow("priority field, empty") << "notes"
                                               << "" << false << false;
    }
    void fieldReadsWhole() {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(bool, secure);
        QFETCH(bool, readOnly);
        // Held as the common base class, so both kinds go through the very same checks.
        std::unique_ptr<QLineEdit> edit;
        if (kind == QLatin1String("kit"))
            edit = std::make_unique<CaretEdit>();
        else
            edit = std::make_unique<CaretLineEdit>();
        edit->setAccessibleName(QStringLiteral("Field"));
        edit->setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
        edit->setReadOnly(readOnly);
        edit->setText(text);
        const int n = int(text.size());
        // What the text interface may give: nothing for a password, although characterCount()
        // still tells its length.
        const QString readable = secure ? QString() : text;

        QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(edit.get());
        QVERIFY(a11y);
        QCOMPARE(a11y->role(), QAccessible::EditableText);
        const QAccessible::State state = a11y->state();
        QVERIFY(state.editable);
        QVERIFY(state.focusable);
        QCOMPARE(bool(state.readOnly), readOnly);
        QCOMPARE(bool(state.passwordEdit), secure);
        QCOMPARE(a11y->text(QAccessible::Name), QStringLiteral("Field"));
        // The value of a password is one star per character, so "hunter2x" reads as eight stars.
        QCOMPARE(a11y->text(QAccessible::Value), secure ? QString(n, QLatin1Char('*')) : text);
        QVERIFY(a11y->editableTextInterface());

        QAccessibleTextInterface* t = a11y->textInterface();
        QVERIFY(t);
        QCOMPARE(t->characterCount(), n);
        QCOMPARE(t->text(0, n), readable);
        // The start, the middle, the last character and the place after it: 0, 1, 2 and 3 for
        // "Ada". For an empty text all four are 0, which the max() keeps from becoming -1.
        for (const int offset : {0, n / 2, std::max(n - 1, 0), n}) {
            // Start from -1, which is never a right answer here, so a call that leaves them alone
            // fails.
            int start = -1, end = -1;
            QCOMPARE(t->attributes(offset, &start, &end), QString());
            QCOMPARE(start, 0);
            QCOMPARE(end, n);
        }
        int start = -1, end = -1;
        QCOMPARE(t->textAtOffset(0, QAccessible::LineBoundary, &start, &end), readable);
        if (!secure)
            return;
        // A hidden text gives no line, so there is no start to tell either.
        QCOMPARE(start, -1);
        // Gathers all that the calls give, at each offset up to and including the end and for each
        // boundary, into one string to search. The value's stars may be in it, as the password
        // itself has none.
        QString readBack = t->text(0, n) + a11y->text(QAccessible::Value);
        for (int offset = 0; offset <= n; ++offset)
            for (const auto boundary : {QAccessible::CharBoundary, QAccessible::WordBoundary,
                                        QAccessible::LineBoundary, QAccessible::NoBoundary})
                readBack += t->textAtOffset(offset, boundary, &start, &end) +
                            t->textBeforeOffset(offset, boundary, &start, &end) +
                            t->textAfterOffset(offset, boundary, &start, &end);
        for (const QChar c : text)
            QVERIFY2(!readBack.contains(c), qPrintable(readBack));
    }

    // A character's box is where it is drawn, in a field scrolled to keep its caret in sight
    // as well: a screen reader's mouse review and magnifier go by it.
    void characterBoxesFollowTheScroll_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("kit field") << "kit";
        QTest::newRow("priority field") << "notes";
    }
    void characterBoxesFollowTheScroll() {
        QFETCH(QString, kind);
        QWidget window;
        QLineEdit* edit = kind == QLatin1String("kit") ? static_cast<QLineEdit*>(new CaretEdit)
                                                       : new CaretLineEdit;
        // The window now owns the field and deletes it when the test ends.
        edit->setParent(&window);
        // 80 pixels cannot hold the whole sentence. setText() leaves the caret at the end, so the
        // field has to scroll to show it.
        edit->setGeometry(10, 10, 80, 30);
        window.resize(200, 50);
        edit->setText(QStringLiteral("The quick brown fox jumps over the lazy dog"));
        window.show();
        // The boxes are in screen coordinates, so they are asked for only once the window is up.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QAccessibleTextInterface* t = QAccessible::queryAccessibleInterface(edit)->textInterface();
        const int n = t->characterCount();
        const QRect field(edit->mapToGlobal(QPoint(0, 0)), edit->size());
        // The last letter and the space before "dog", both near the caret. Boxes that left out the
        // scrolling would lie to the right of the field.
        for (const int offset : {n - 1, n - 4}) {
            const QRect box = t->characterRect(offset);
            QVERIFY2(field.contains(box.center()), qPrintable(QString::number(offset)));
            // The way back from a point to its character. One pixel in from the left edge keeps
            // clear of the border with the character before.
            QCOMPARE(t->offsetAtPoint(QPoint(box.left() + 1, box.center().y())), offset);
        }
    }
};

QTEST_MAIN(FieldTextTest)
#include "tst_fieldtext.moc"
