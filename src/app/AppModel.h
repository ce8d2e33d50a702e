#pragma once

#include <account/Account.h>
#include <core/PomodoroStore.h>

#include <QString>

#include <memory>

// The program's model: the timer's store and the service account that syncs it. Built once
// at start-up and handed to the application.
class AppModel {
public:
    // Loads the state file at `statePath` (see PomodoroStore).
    explicit AppModel(const QString& statePath = PomodoroStore::defaultStatePath());
    AppModel(const AppModel&) = delete;
    AppModel& operator=(const AppModel&) = delete;

    PomodoroStore& store() { return m_store; }

    // The service account; the first read creates it, which installs the store's sync
    // callbacks and starts restoring the service session.
    Account& account();
    void ensureAccount() { account(); }

private:
    PomodoroStore m_store;
    std::unique_ptr<Account> m_account;
};
