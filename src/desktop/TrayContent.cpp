/*
 * Builds the whole menu in the constructor and again on each timerChanged instead of updating
 * items in place. A pointer from item() is therefore good only until the next rebuild. Choosing an
 * item calls the store, openWindow or the application's quit.
 */
#include <desktop/TrayContent.h>

#include <core/PomodoroStore.h>

#include <QCoreApplication>
#include <QTimer>

TrayContent::TrayContent(PomodoroStore& store, QWidget* parent) : QMenu(parent), m_store(store) {
    connect(&store, &PomodoroStore::timerChanged, this, &TrayContent::rebuild);
    rebuild();
}

void TrayContent::rebuild() {
    // An item's action may change the status and so rebuild the menu: the old actions go
    // later, never while one of them is still running.
    const QList<QAction*> old = actions();
    for (QAction* a : old) {
        // Taken out at once, so actions() lists only the new items even before the deferred
        // deletion runs.
        removeAction(a);
        a->deleteLater();
    }
    PomodoroStore& store = m_store;
    const TimerStatus status = store.timer().status;
    auto add = [this](const QString& text, auto action) {
        QAction* a = addAction(text);
        connect(a, &QAction::triggered, this, action);
    };
    add(status == TimerStatus::Running ? tr("Pause") : tr("Start"), [&store] { store.toggle(); });
    if (status != TimerStatus::Idle) {
        add(tr("Skip phase"), [&store] { store.skip(); });
        add(tr("Add 5 minutes"), [&store] { store.addFiveMinutes(); });
        add(tr("Stop"), [&store] { store.stop(); });
    }
    addSeparator();
    add(tr("Open Larkspan"), [this] {
        // Tested on each click, so it may be set after construction; while unset, the item does
        // nothing.
        if (openWindow)
            openWindow();
    });
    addSeparator();
    // The zero timer lets the triggered handler return before the application quits.
    add(QStringLiteral("Quit"), [] { QTimer::singleShot(0, qApp, &QCoreApplication::quit); });
}

QStringList TrayContent::itemTexts() const {
    QStringList texts;
    for (QAction* a : actions())
        texts.append(a->isSeparator() ? QString() : a->text());
    return texts;
}

QAction* TrayContent::item(const QString& text) const {
    for (QAction* a : actions())
        if (!a->isSeparator() && a->text() == text)
            return a;
    return nullptr;
}
