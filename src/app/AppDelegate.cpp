#include <app/AppDelegate.h>

#include <app/AppModel.h>
#include <app/DarkPalette.h>

#include <window/DockHooks.h>

#include <QApplication>
#include <QThread>

#include <cstdlib>

AppDelegate::AppDelegate(QObject* parent) : QObject(parent) {}

AppDelegate::~AppDelegate() {
    if (s_savingAtExit == this)
        s_savingAtExit = nullptr;
}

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

void AppDelegate::saveAtExit() {
    // Registered once, after everything the save uses exists, so the handler runs before
    // any of it is torn down at exit.
    static const bool registered = std::atexit(&AppDelegate::exitHandler) == 0;
    if (registered)
        s_savingAtExit = this;
}

void AppDelegate::exitHandler() {
    AppDelegate* delegate = s_savingAtExit;
    // A normal quit has saved already. exit() called on another thread runs this beside the
    // store's own thread, which may be changing the data: that copy cannot be taken safely.
    if (!delegate || delegate->m_terminated || QThread::currentThread() != delegate->thread())
        return;
    delegate->m_terminated = true;
    // Only the save: docking's shutdown talks to the X server, which may be gone. The data
    // is written before this returns; the writing thread ends with the process.
    AppModel::shared().store().saveNow();
}

bool AppDelegate::applicationShouldHandleReopen() {
    if (onReopen)
        onReopen();
    return true;
}
