/*
 * Drives a history cursor with key presses and with rebuilds of its list. step() answers with an
 * action and a line; the test then calls moveTo() itself when the action is a move, so the next
 * key starts where the last one ended. The rebuild test gives the cursor an anchor, tells
 * refound() where that anchor is now and how many lines are left, and checks where the cursor
 * lands.
 */
#include <notes/HistoryCursor.h>

#include <QTest>

using Action = HistoryCursor::Action;
using Kind = HistoryLayout::Kind;

namespace {
// The lines of the keyboard table: Today, b, a, Yesterday, c, Friday, d; each 30 high.
HistoryLayout sevenLines() {
    HistoryLayout layout({2, 1, 1}, Kind::note, 4);
    layout.layOut(300, [](const HistoryLayout::Line&, double) {
        return HistoryLayout::Size{30, false};
    });
    return layout;
}

// As text, a failed comparison prints the action's word. The switch has no default, so a compiler
// can warn when a new action is not named here.
QString actionName(Action action) {
    switch (action) {
    case Action::ignore:
        return QStringLiteral("ignore");
    case Action::none:
        return QStringLiteral("none");
    case Action::move:
        return QStringLiteral("move");
    case Action::toggle:
        return QStringLiteral("toggle");
    case Action::menu:
        return QStringLiteral("menu");
    }
    return {};
}

struct Press {
    int key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    bool autoRepeat = false;
};
} // namespace

// Makes the list a type that a column of the test table can hold. The macro has to stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<Press>)

class HistoryCursorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Keys in turn from a line (-1: before the list first had the keyboard), each step done as
    // the list does it: the last step's action and where the cursor ends. A page shows 70.
    void keys_data() {
        QTest::addColumn<qsizetype>("from");
        QTest::addColumn<QList<Press>>("keys");
        QTest::addColumn<QString>("action");
        QTest::addColumn<qsizetype>("line");
        const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
        // clang-format off
        QTest::newRow("Down before the first move: the top")
            << qsizetype(-1) << QList<Press>{{Qt::Key_Down}} << "move" << qsizetype(0);
        QTest::newRow("Up before the first move: the top")
            << qsizetype(-1) << QList<Press>{{Qt::Key_Up}} << "move" << qsizetype(0);
        QTest::newRow("Down, Down") << qsizetype(0)
            << QList<Press>{{Qt::Key_Down}, {Qt::Key_Down}} << "move" << qsizetype(2);
        QTest::newRow("Up stops at the top")
            << qsizetype(1) << QList<Press>{{Qt::Key_Up}, {Qt::Key_Up}} << "move" << qsizetype(0);
        QTest::newRow("Down stops at the bottom")
            << qsizetype(6) << QList<Press>{{Qt::Key_Down}} << "move" << qsizetype(6);
        // Keypad arrows carry a modifier of their own, which must not count as a held key the way
        // Shift does further down.
        QTest::newRow("the keypad's arrows")
            << qsizetype(0) << QList<Press>{{Qt::Key_Down, Qt::KeypadModifier}} << "move"
            << qsizetype(1);
        QTest::newRow("End, Home") << qsizetype(3)
            << QList<Press>{{Qt::Key_End}, {Qt::Key_Home}} << "move" << qsizetype(0);
        QTest::newRow("Page Down: a page's height on")
            << qsizetype(0) << QList<Press>{{Qt::Key_PageDown}} << "move" << qsizetype(2);
        QTest::newRow("Page Up from the end")
            << qsizetype(6) << QList<Press>{{Qt::Key_PageUp}} << "move" << qsizetype(3);
        QTest::newRow("Return opens a note")
            << qsizetype(1) << QList<Press>{{Qt::Key_Return}} << "toggle" << qsizetype(1);
        QTest::newRow("so do Enter and Space")
            << qsizetype(2) << QList<Press>{{Qt::Key_Enter}, {Qt::Key_Space}} << "toggle"
            << qsizetype(2);
        // Each repeat would otherwise flip the note again. The answer is none, and not the ignore
        // given for keys that are the window's.
        QTest::newRow("Return held down opens it once")
            << qsizetype(1) << QList<Press>{{Qt::Key_Return, {}, true}} << "none" << qsizetype(1);
        QTest::newRow("Return on a heading is the window's")
            << qsizetype(3) << QList<Press>{{Qt::Key_Return}} << "ignore" << qsizetype(3);
        // The cursor stays at -1: a key that moves nothing does not put it on a line either.
        QTest::newRow("Return before the first move: the top heading")
            << qsizetype(-1) << QList<Press>{{Qt::Key_Return}} << "ignore" << qsizetype(-1);
        QTest::newRow("the Menu key on a note") << qsizetype(4) << QList<Press>{{Qt::Key_Menu}}
            << "menu" << qsizetype(4);
        QTest::newRow("Shift+F10 on a note")
            << qsizetype(6) << QList<Press>{{Qt::Key_F10, shift}} << "menu" << qsizetype(6);
        QTest::newRow("F10 alone is the window's")
            << qsizetype(6) << QList<Press>{{Qt::Key_F10}} << "ignore" << qsizetype(6);
        QTest::newRow("Shift+Menu is the window's")
            << qsizetype(6) << QList<Press>{{Qt::Key_Menu, shift}} << "ignore" << qsizetype(6);
        QTest::newRow("a heading has no menu")
            << qsizetype(0) << QList<Press>{{Qt::Key_Menu}} << "ignore" << qsizetype(0);
        QTest::newRow("Shift+Down is the window's")
            << qsizetype(1) << QList<Press>{{Qt::Key_Down, shift}} << "ignore" << qsizetype(1);
        QTest::newRow("Control+End is the window's")
            << qsizetype(1) << QList<Press>{{Qt::Key_End, Qt::ControlModifier}} << "ignore"
            << qsizetype(1);
        QTest::newRow("Tab is the window's")
            << qsizetype(1) << QList<Press>{{Qt::Key_Tab}} << "ignore" << qsizetype(1);
        // clang-format on
    }
    void keys() {
        QFETCH(qsizetype, from);
        QFETCH(QList<Press>, keys);
        const HistoryLayout lines = sevenLines();
        HistoryCursor cursor;
        // With -1 the cursor is left as it was built, on no line.
        if (from >= 0)
            cursor.moveTo(from, lines.size(), {});
        // Each press overwrites it, so after the loop it holds the answer to the last one.
        HistoryCursor::Step step;
        for (const Press& press : keys) {
            step = cursor.step(press.key, press.modifiers, press.autoRepeat, lines, 70);
            if (step.action == Action::move)
                cursor.moveTo(step.line, lines.size(), {});
        }
        QTEST(actionName(step.action), "action");
        QTEST(cursor.line(), "line");
        // These actions leave the cursor where it is, but the step must still name the line to act
        // on.
        if (step.action == Action::toggle || step.action == Action::menu)
            QCOMPARE(step.line, cursor.line());
    }

    // An empty list takes no key and holds no line.
    void emptyList() {
        HistoryCursor cursor;
        // Built without days or items, so it has no lines.
        const HistoryLayout none;
        QCOMPARE(cursor.step(Qt::Key_Down, Qt::NoModifier, false, none, 70).action, Action::ignore);
        // moveTo() answers with the line it settled on; of 0 lines there is none, so the 3 becomes
        // -1.
        QCOMPARE(cursor.moveTo(3, 0, {}), -1);
        QCOMPARE(cursor.line(), -1);
    }

    // Where the cursor goes when the lines are rebuilt: to its anchor's line if that stayed,
    // else to the line that took its place; nowhere if it was on none or nothing is left.
    void refinds_data() {
        // line is where the cursor stood, found where its anchor is after the rebuild (-1 if
        // gone), and count how many lines there are then.
        QTest::addColumn<qsizetype>("line");
        QTest::addColumn<qsizetype>("found");
        QTest::addColumn<qsizetype>("count");
        QTest::addColumn<qsizetype>("to");
        QTest::newRow("its line moved")
            << qsizetype(4) << qsizetype(6) << qsizetype(8) << qsizetype(6);
        QTest::newRow("gone: the line in its place")
            << qsizetype(4) << qsizetype(-1) << qsizetype(8) << qsizetype(4);
        QTest::newRow("gone from the end: the last")
            << qsizetype(6) << qsizetype(-1) << qsizetype(3) << qsizetype(2);
        QTest::newRow("everything gone")
            << qsizetype(2) << qsizetype(-1) << qsizetype(0) << qsizetype(-1);
        QTest::newRow("never on a line")
            << qsizetype(-1) << qsizetype(-1) << qsizetype(8) << qsizetype(-1);
    }
    void refinds() {
        QFETCH(qsizetype, line);
        QFETCH(qsizetype, found);
        QFETCH(qsizetype, count);
        HistoryCursor cursor;
        HistoryCursor::Anchor anchor;
        anchor.key = QStringLiteral("b");
        if (line >= 0)
            QCOMPARE(cursor.moveTo(line, 10, anchor), line);
        // A cursor that was never moved to a line has an anchor without a key.
        QCOMPARE(cursor.anchor().key, line >= 0 ? anchor.key : std::nullopt);
        QTEST(cursor.refound(found, count), "to");
        // Must forget the anchor as well as the line, as both are checked below.
        cursor.clear();
        QCOMPARE(cursor.line(), -1);
        QVERIFY(!cursor.anchor().key);
    }
};

QTEST_APPLESS_MAIN(HistoryCursorTest)
#include "tst_historycursor.moc"
