#pragma once

#include <PomodoroStore.h>

#include <QString>

// Holds the process's one model object. Created on first use, never released.
class AppModel {
public:
    static AppModel& shared();

    // Loads the state file at `statePath` (see PomodoroStore).
    explicit AppModel(const QString& statePath = PomodoroStore::defaultStatePath());
    AppModel(const AppModel&) = delete;
    AppModel& operator=(const AppModel&) = delete;

    PomodoroStore& store() { return m_store; }

    // ---- ACCOUNT SEAM ------------------------------------------------------------------
    // The service account is not part of this build yet. When it is, this holder gains
    //     Account& account();   // the first read creates Account(store()), later reads
    //                           // return the same object
    // and ensureAccount() becomes a read of account(): creating the account installs the
    // store's sync callbacks and starts restoring the service session. Every place that
    // must create it already calls ensureAccount().
    void ensureAccount() {}
    // -------------------------------------------------------------------------------------

private:
    PomodoroStore m_store;
};
