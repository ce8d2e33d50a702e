#pragma once

#include "fakes/FakeDocking.h"
#include "fakes/FakeMotionSetting.h"

#include <account/Account.h>
#include <account/Api.h>
#include <core/LocalPrefs.h>
#include <core/PomodoroStore.h>
#include <core/UserDefaults.h>
#include <design/kit/MenuState.h>
#include <design/motion/ReduceMotion.h>
#include <window/ContentView.h>
#include <window/HotkeyGrab.h>
#include <window/MainWindow.h>
#include <window/sidebar/SidePanelState.h>

#include <QSize>
#include <QTest>
#include <QUrl>

#include <memory>

// The main window with the main view, over what the program gives it: user defaults and a store
// that keep no file, the preferences, the side-panel state and an account whose service address
// refuses at once, so nothing talks to a service; the menus' state, a motion wish the test sets
// and docking the test controls live as long as the rig. A test class takes it as a second base and
// makes it fresh for each test: makeModel() in init(), dropAll() in cleanup().
struct MainViewRig {
    MenuState menus;
    FakeMotionSetting* motionSetting = nullptr;
    ReduceMotion motion{[this] {
        auto setting = std::make_unique<FakeMotionSetting>();
        motionSetting = setting.get();
        return setting;
    }()};
    FakeDocking docking;
    // The hot key the views are given, when a test sets one.
    HotkeyGrab* hotkey = nullptr;
    // The side panels' content; without it the sidebar shows its tabs over nothing.
    Sidebar::PanelFactory panels;
    // The views' delays, as the test sets them before showing one.
    ContentView::Timing timing;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<LocalPrefs> prefs;
    std::unique_ptr<SidePanelState> panelState;
    std::unique_ptr<PomodoroStore> store;
    std::unique_ptr<Api> api;
    std::unique_ptr<Account> account;
    std::unique_ptr<MainWindow> window;

    void makeModel() {
        docking = {};
        timing = {};
        defaults = std::make_unique<UserDefaults>(QString());
        prefs = std::make_unique<LocalPrefs>(*defaults);
        panelState = std::make_unique<SidePanelState>(*prefs);
        store = std::make_unique<PomodoroStore>(QString());
        api = std::make_unique<Api>(QUrl(QStringLiteral("https://127.0.0.1:1")), QString());
        account = std::make_unique<Account>(*store, *api, *defaults);
    }
    // The window first, then the rest in the reverse order of making.
    void dropAll() {
        window.reset();
        account.reset();
        api.reset();
        store.reset();
        panelState.reset();
        prefs.reset();
        defaults.reset();
    }

    // A new main window of `size` showing a new main view, shown; the view once the window is
    // exposed, else null.
    ContentView* showMainView(const QSize& size) {
        window = std::make_unique<MainWindow>(*defaults);
        window->setDocking(&docking);
        window->resize(size);
        auto* view = new ContentView(*store, *account, *panelState, *prefs, *defaults, menus,
                                     motion, timing);
        if (hotkey)
            view->setHotkey(hotkey);
        view->setPanelFactory(panels);
        window->setContent(view);
        window->show();
        return QTest::qWaitForWindowExposed(window.get()) ? view : nullptr;
    }
    // The same, then made the active window, as a person's click would; null unless it is.
    ContentView* showActiveMainView(const QSize& size) {
        ContentView* view = showMainView(size);
        if (!view)
            return nullptr;
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get()) ? view : nullptr;
    }
};
