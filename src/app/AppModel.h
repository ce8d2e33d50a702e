#pragma once

#include <account/Account.h>
#include <account/Api.h>
#include <core/LocalPrefs.h>
#include <core/PomodoroStore.h>
#include <core/UserDefaults.h>

#include <QString>

#include <memory>

// The objects below the windows that the program builds once and hands to whoever needs them:
// this computer's defaults file and preferences, the timer's store, the service client and the
// account. Members are made in this order and go in reverse. Built once at start-up and
// handed to the application.
class AppModel {
public:
    // Reads the user defaults at `defaultsPath` (in memory only when empty) and loads the state
    // file at `statePath` (see PomodoroStore).
    explicit AppModel(const QString& defaultsPath = UserDefaults::standardPath(),
                      const QString& statePath = PomodoroStore::defaultStatePath());
    AppModel(const AppModel&) = delete;
    AppModel& operator=(const AppModel&) = delete;

    UserDefaults& defaults() { return m_defaults; }
    LocalPrefs& prefs() { return m_prefs; }
    PomodoroStore& store() { return m_store; }
    Api& api() { return *m_api; }

    // The service account; the first read creates it, which installs the store's sync
    // callbacks and starts restoring the service session.
    Account& account();
    void ensureAccount() { account(); }

private:
    UserDefaults m_defaults;
    LocalPrefs m_prefs;
    PomodoroStore m_store;
    std::unique_ptr<Api> m_api;
    std::unique_ptr<Account> m_account;
};
