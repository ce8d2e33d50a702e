#include <app/SaveAtExit.h>

#include <core/PomodoroStore.h>

#include <QThread>

#include <cstdlib>

namespace {

// The guard the exit handler saves through; none while no guard is armed.
SaveAtExit* armedGuard = nullptr;

} // namespace

SaveAtExit::SaveAtExit(PomodoroStore& store) : m_store(store) {}

SaveAtExit::~SaveAtExit() {
    disarm();
}

void SaveAtExit::arm() {
    // The handler is registered once per process, however many guards come and go.
    static const bool registered = std::atexit(&SaveAtExit::exitHandler) == 0;
    if (!registered)
        return;
    m_thread = QThread::currentThread();
    armedGuard = this;
}

void SaveAtExit::disarm() {
    if (armedGuard == this)
        armedGuard = nullptr;
}

bool SaveAtExit::armed() const {
    return armedGuard == this;
}

void SaveAtExit::exitHandler() {
    SaveAtExit* guard = armedGuard;
    // exit() called on another thread runs this beside the store's own thread, which may be
    // changing the data: that copy cannot be taken safely.
    if (!guard || QThread::currentThread() != guard->m_thread)
        return;
    armedGuard = nullptr;
    // The data is written before this returns; the writing thread ends with the process.
    guard->m_store.saveNow();
}
