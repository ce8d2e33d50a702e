#pragma once

#include <QtGlobal>

class PomodoroStore;
class QThread;

// Saves the state when the process ends through exit() without quitting the normal way: the
// window system does so when the X connection breaks (the server ended, or the window was
// killed through X), and the event loop then never returns. A normal quit saves on its own
// and disarms this first.
//
// exit() runs only plain functions registered with std::atexit, so the armed guard is the
// one thing this keeps where such a function finds it; one guard is armed at a time.
class SaveAtExit {
public:
    // `store` must outlive the guard.
    explicit SaveAtExit(PomodoroStore& store);
    ~SaveAtExit();
    SaveAtExit(const SaveAtExit&) = delete;
    SaveAtExit& operator=(const SaveAtExit&) = delete;

    // From here on an exit() on this thread saves. Armed after everything the save uses
    // exists, the save runs before any of that is torn down at exit.
    void arm();
    // A normal quit has saved; exit() does nothing more.
    void disarm();
    bool armed() const;

private:
    static void exitHandler();

    PomodoroStore& m_store;
    QThread* m_thread = nullptr;
};
