#pragma once

#include <account/Account.h>
#include <account/Api.h>
#include <core/LocalPrefs.h>
#include <core/PomodoroStore.h>
#include <core/UserDefaults.h>
#include <window/sidebar/SidePanelState.h>

#include <QUrl>

// What a main view runs on, fresh for each test: user defaults and a store that keep no file,
// the preferences, the side-panel state and an account whose service address refuses at once,
// so nothing talks to a service. Members are made in this order and go in reverse.
struct ViewModel {
    UserDefaults defaults{QString()};
    LocalPrefs prefs{defaults};
    SidePanelState panelState{prefs};
    PomodoroStore store{QString()};
    Api api{QUrl(QStringLiteral("https://127.0.0.1:1")), QString()};
    Account account{store, api, defaults};
};
