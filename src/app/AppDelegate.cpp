#include "AppDelegate.h"

#include "AppModel.h"
#include "DarkPalette.h"

#include <DockHooks.h>

#include <QApplication>

AppDelegate::AppDelegate(QObject* parent) : QObject(parent) {}

void AppDelegate::applicationDidFinishLaunching() {
    // Dark whatever the desktop's colour scheme says.
    QApplication::setPalette(darkPalette());

    AppModel& model = AppModel::shared();
    model.ensureAccount();
    PomodoroStore& store = model.store();
    store.onFocusEnd = [&store](bool longBreak) {
        if (focusEndedAlert)
            focusEndedAlert(store, longBreak);
    };
}

void AppDelegate::applicationWillTerminate() {
    if (m_terminated)
        return;
    m_terminated = true;
    // The save comes first: docking's shutdown talks to other programs and may be slow.
    AppModel::shared().store().saveNow();
    DockHooks::call(DockHooks::shutdown);
}

bool AppDelegate::applicationShouldHandleReopen() {
    if (onReopen)
        onReopen();
    return true;
}
