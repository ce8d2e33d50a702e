/*
 * Checks a password field twice over: by reading it through its accessible interface, and by
 * handing hand-built text events to PasswordTextEvents::pass and looking at what reaches the
 * callback. The second check is driven by a table whose rows name an echo mode, an event kind and
 * the texts expected to come out. The events always carry "hun" as inserted and "ter" as removed
 * text at position 2, so the rows differ only in what may survive.
 */
#include <design/access/PasswordTextEvents.h>
#include <design/kit/PanelField.h>

#include <QAccessible>
#include <QLineEdit>
#include <QStyle>
#include <QTest>

// What assistive technology can learn of a password: the field reads as a password field
// and reads back none of its characters, and the events that tell of typing, erasing or
// setting its text carry only mask characters, one per character, as the field shows them;
// an ordinary field's events pass untouched. (That Orca speaks no typed character is heard
// through Orca itself, in tst_orcax11.)
class PasswordEventsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fieldReadsBackNothing() {
        PanelField field(QStringLiteral("Password"), true);
        field.setText(QStringLiteral("hunter2x"));
        QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(field.lineEdit());
        QCOMPARE(a11y->role(), QAccessible::EditableText);
        QVERIFY(a11y->state().passwordEdit);
        QCOMPARE(a11y->text(QAccessible::Name), QStringLiteral("Password"));
        QAccessibleTextInterface* text = a11y->textInterface();
        QVERIFY(text);
        int start = 0, end = 0;
        // Three routes to the content, the text range, the value and the line at offset 0, are
        // joined so that one loop covers them all.
        const QString readBack = text->text(0, text->characterCount()) +
                                 a11y->text(QAccessible::Value) +
                                 text->textAtOffset(0, QAccessible::LineBoundary, &start, &end);
        // Checked letter by letter, so a partly masked reading that shows just one typed character
        // fails too.
        for (const QChar c : QStringLiteral("hunter2x"))
            QVERIFY2(!readBack.contains(c), qPrintable(readBack));
    }

    void eventsCarryNoCharacter_data() {
        QTest::addColumn<int>("echo"); // QLineEdit::EchoMode
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<QString>("removed");
        // Three dots for the three letters of "hun" or "ter": the length is kept while the letters
        // go.
        const QString dots(3, QChar(0x25CF));
        QTest::newRow("typed") << int(QLineEdit::Password) << "insert" << dots << "";
        QTest::newRow("erased") << int(QLineEdit::Password) << "remove"
                                << "" << dots;
        QTest::newRow("replaced") << int(QLineEdit::Password) << "update" << dots << dots;
        QTest::newRow("shown while edited")
            << int(QLineEdit::PasswordEchoOnEdit) << "insert" << dots << "";
        // NoEcho shows not even a length, so the text must come out empty, yet the event itself
        // still has to arrive.
        QTest::newRow("shown not at all") << int(QLineEdit::NoEcho) << "insert"
                                          << ""
                                          << "";
        QTest::newRow("an ordinary field") << int(QLineEdit::Normal) << "update"
                                           << "hun"
                                           << "ter";
    }
    void eventsCarryNoCharacter() {
        QFETCH(int, echo);
        QFETCH(QString, event);
        QFETCH(QString, inserted);
        QFETCH(QString, removed);
        QLineEdit edit;
        edit.setEchoMode(QLineEdit::EchoMode(echo));
        // The mask character depends on the style, so the dots in the table are swapped for the
        // one this field really uses; rows without dots are unchanged.
        const QChar mask(char16_t(
            edit.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &edit)));
        inserted.replace(QChar(0x25CF), mask);
        removed.replace(QChar(0x25CF), mask);
        QAccessibleTextInsertEvent insert(&edit, 2, QStringLiteral("hun"));
        QAccessibleTextRemoveEvent remove(&edit, 2, QStringLiteral("ter"));
        QAccessibleTextUpdateEvent update(&edit, 2, QStringLiteral("ter"), QStringLiteral("hun"));
        // Insert, remove and update events all derive from the cursor event, so one pointer serves
        // the three.
        QAccessibleTextCursorEvent* sent = &update;
        if (event == QLatin1String("insert"))
            sent = &insert;
        else if (event == QLatin1String("remove"))
            sent = &remove;
        // Differs from the change position 2, so mixing up the two numbers would show.
        sent->setCursorPosition(5);
        int passed = 0;
        // A failing QCOMPARE in here returns from the lambda alone, but the failure is still
        // recorded.
        PasswordTextEvents::pass(sent, [&](QAccessibleEvent* onward) {
            ++passed;
            QCOMPARE(onward->type(), sent->type());
            QCOMPARE(onward->object(), &edit);
            QString in, out;
            int at = -1;
            if (onward->type() == QAccessible::TextInserted) {
                in = static_cast<QAccessibleTextInsertEvent*>(onward)->textInserted();
                at = static_cast<QAccessibleTextInsertEvent*>(onward)->changePosition();
            } else if (onward->type() == QAccessible::TextRemoved) {
                out = static_cast<QAccessibleTextRemoveEvent*>(onward)->textRemoved();
                at = static_cast<QAccessibleTextRemoveEvent*>(onward)->changePosition();
            } else {
                in = static_cast<QAccessibleTextUpdateEvent*>(onward)->textInserted();
                out = static_cast<QAccessibleTextUpdateEvent*>(onward)->textRemoved();
                at = static_cast<QAccessibleTextUpdateEvent*>(onward)->changePosition();
            }
            QCOMPARE(in, inserted);
            QCOMPARE(out, removed);
            QCOMPARE(at, 2);
            QCOMPARE(static_cast<QAccessibleTextCursorEvent*>(onward)->cursorPosition(), 5);
        });
        // Counted right after the call, so the event must be passed on before pass() returns, and
        // just once.
        QCOMPARE(passed, 1);
    }
};

// The .moc include below is needed because a Q_OBJECT class defined in a .cpp file gets its
// meta-object code there.
QTEST_MAIN(PasswordEventsTest)
#include "tst_passwordevents.moc"
