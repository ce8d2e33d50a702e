#pragma once

#include <account/Account.h>
#include <account/Api.h>
#include <core/LocalPrefs.h>
#include <core/PomodoroStore.h>
#include <core/UserDefaults.h>
#include <window/ContentView.h>
#include <window/MainWindow.h>
#include <window/sidebar/Shell.h>

#include <QSize>
#include <QTest>
#include <QUrl>

#include <memory>

// The main window with the main view, over what the program gives it: user defaults and a store
// that keep no file, the preferences, the side-panel shell and an account whose service address
// refuses at once, so nothing talks to a service. A test class takes it as a second base and
// makes it fresh for each test: makeModel() in init(), dropAll() in cleanup().
struct MainViewRig {
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<LocalPrefs> prefs;
    std::unique_ptr<Shell> shell;
    std::unique_ptr<PomodoroStore> store;
    std::unique_ptr<Api> api;
    std::unique_ptr<Account> account;
    std::unique_ptr<MainWindow> window;

    void makeModel() {
        defaults = std::make_unique<UserDefaults>(QString());
        prefs = std::make_unique<LocalPrefs>(*defaults);
        shell = std::make_unique<Shell>(*prefs);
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
        shell.reset();
        prefs.reset();
        defaults.reset();
    }

    // A new main window of `size` showing a new main view, shown; the view once the window is
    // exposed, else null.
    ContentView* showMainView(const QSize& size) {
        window = std::make_unique<MainWindow>(*defaults);
        window->resize(size);
        auto* view = new ContentView(*store, *account, *shell, *prefs, *defaults);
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
