#pragma once

#include <account/Account.h>
#include <account/Api.h>
#include <core/LocalPrefs.h>
#include <core/PomodoroStore.h>
#include <core/UserDefaults.h>
#include <design/kit/MenuState.h>
#include <design/motion/ReduceMotion.h>
#include <window/sidebar/SidePanelState.h>

#include <fakes/FakeMotionSetting.h>

#include <QUrl>

#include <memory>

// What a main view runs on, fresh for each test: user defaults and a store that keep no file,
// the preferences, the side-panel state, an account whose service address refuses at once, so
// nothing talks to a service, the pop-up menus' state and a wish for less motion that stays
// off. Members are made in this order and go in reverse.
struct ViewModel {
    UserDefaults defaults{QString()};
    LocalPrefs prefs{defaults};
    SidePanelState panelState{prefs};
    PomodoroStore store{QString()};
    Api api{QUrl(QStringLiteral("https://127.0.0.1:1")), QString()};
    Account account{store, api, defaults};
    MenuState menus;
    ReduceMotion motion{std::make_unique<FakeMotionSetting>()};
};
