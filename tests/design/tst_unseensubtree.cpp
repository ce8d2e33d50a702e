#include "support/AccessEvents.h"

#include <design/access/UnseenSubtree.h>

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

// A screen reader hears of a subtree built and shown at once by its root's show alone, and of
// a window never shown not at all; what changes once they are on screen, and any focus, alert
// or change of the tree, it hears as ever.
class UnseenSubtreeTest : public QObject {
    Q_OBJECT

    // A label, a checked box and a filled field in `parent`: a name, a state and a text.
    static void fill(QWidget* parent) {
        auto* column = new QVBoxLayout(parent);
        auto* label = new QLabel(parent);
        label->setText(QStringLiteral("Focus color"));
        column->addWidget(label);
        auto* box = new QCheckBox(QStringLiteral("Long breaks"), parent);
        box->setChecked(true);
        column->addWidget(box);
        auto* field = new QLineEdit(parent);
        field->setText(QStringLiteral("ff7361"));
        column->addWidget(field);
    }

    static int eventsAbout(const AccessEvents& heard, const QWidget* root) {
        int count = 0;
        for (const AccessEvents::Event& e : heard.events) {
            auto* widget = qobject_cast<QWidget*>(e.object.data());
            if (widget && widget != root && root->isAncestorOf(widget))
                ++count;
        }
        return count;
    }

private Q_SLOTS:
    void aMarkedSubtreeIsToldByItsRootsShow() {
        QWidget window;
        window.resize(300, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        AccessEvents heard(&UnseenSubtree::pass);

        auto* root = new QWidget(&window);
        UnseenSubtree::mark(root);
        fill(root);
        root->show();
        QCOMPARE(eventsAbout(heard, root), 0);
        QCOMPARE(heard.of(root), QStringList{QStringLiteral("show")});
        QVERIFY(!UnseenSubtree::isMarked(root));

        // On screen, it is heard as ever.
        heard.clear();
        root->findChild<QLabel*>()->setText(QStringLiteral("Break color"));
        root->findChild<QCheckBox*>()->setChecked(false);
        QCOMPARE(heard.of(root->findChild<QLabel*>()), QStringList{QStringLiteral("name")});
        QVERIFY(heard.of(root->findChild<QCheckBox*>()).contains(QStringLiteral("state")));
        heard.clear();
        root->hide();
        QVERIFY(eventsAbout(heard, root) > 0);
    }

    // A panel built on its own, then put into a marked holder, as the sidebar builds its panels.
    void aWindowNeverShownSaysNothing() {
        QWidget window;
        window.resize(300, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        AccessEvents heard(&UnseenSubtree::pass);

        auto* panel = new QWidget;
        fill(panel);
        QCOMPARE(eventsAbout(heard, panel), 0);
        auto* holder = new QWidget(&window);
        UnseenSubtree::mark(holder);
        (new QVBoxLayout(holder))->addWidget(panel);
        holder->show();
        QCOMPARE(eventsAbout(heard, holder), 0);
        QCOMPARE(heard.of(holder), QStringList{QStringLiteral("show")});
    }

    void focusAlertsAndTheTreeGoOn_data() {
        QTest::addColumn<int>("type"); // QAccessible::Event
        QTest::addColumn<bool>("heard");
        QTest::newRow("focus") << int(QAccessible::Focus) << true;
        QTest::newRow("alert") << int(QAccessible::Alert) << true;
        QTest::newRow("created") << int(QAccessible::ObjectCreated) << true;
        QTest::newRow("destroyed") << int(QAccessible::ObjectDestroyed) << true;
        QTest::newRow("parent changed") << int(QAccessible::ParentChanged) << true;
        QTest::newRow("name") << int(QAccessible::NameChanged) << false;
        QTest::newRow("description") << int(QAccessible::DescriptionChanged) << false;
        QTest::newRow("show") << int(QAccessible::ObjectShow) << false;
        QTest::newRow("hide") << int(QAccessible::ObjectHide) << false;
    }
    void focusAlertsAndTheTreeGoOn() {
        QFETCH(int, type);
        QFETCH(bool, heard);
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* root = new QWidget(&window);
        UnseenSubtree::mark(root);
        auto* inside = new QLabel(root);
        QAccessibleEvent event(inside, QAccessible::Event(type));
        bool passed = false;
        UnseenSubtree::pass(&event, [&](QAccessibleEvent*) { passed = true; });
        QCOMPARE(passed, heard);
        // Outside the subtree everything goes on.
        passed = false;
        QAccessibleEvent outside(&window, QAccessible::Event(type));
        UnseenSubtree::pass(&outside, [&](QAccessibleEvent*) { passed = true; });
        QVERIFY(passed);
    }

    // A root deleted before it was shown leaves no mark behind on another widget at its place.
    void aRootGoneUnshownLeavesNoMark() {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* root = new QWidget(&window);
        UnseenSubtree::mark(root);
        delete root;
        auto* next = new QWidget(&window);
        next->show();
        QVERIFY(!UnseenSubtree::isMarked(next));
        QVERIFY(!UnseenSubtree::isMarked(&window));
    }
};

QTEST_MAIN(UnseenSubtreeTest)
#include "tst_unseensubtree.moc"
