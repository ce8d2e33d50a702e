#include <app/PomodoroApp.h>

#include <app/AppModel.h>
#include <app/DarkPalette.h>
#include <app/DesktopIntegration.h>
#include <app/SidePanels.h>

#include <account/Api.h>
#include <core/BlobKey.h>
#include <core/Chime.h>
#include <core/LocalPrefs.h>
#include <core/UserDefaults.h>
#include <design/kit/MenuState.h>
#include <design/motion/FrameClock.h>
#include <design/motion/ReduceMotion.h>
#include <desktop/AppUpdater.h>
#include <desktop/DockController.h>
#include <desktop/HotkeyManager.h>
#include <desktop/SessionAlert.h>
#include <desktop/TrayItem.h>
#include <platform/DBusNotifier.h>
#include <platform/DBusStatusNotifierItem.h>
#include <platform/PortalMotionSetting.h>
#include <platform/QtSoundOutput.h>
#include <platform/X11OcclusionSource.h>
#include <platform/X11TrayHost.h>
#include <platform/X11WindowSystem.h>
#include <window/ContentView.h>
#include <window/Docking.h>
#include <window/MainWindow.h>
#include <window/chrome/WindowConfigurator.h>
#include <window/chrome/WindowPreset.h>
#include <window/sidebar/SidePanelState.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QSessionManager>
#include <QTimer>

#include <array>
#include <utility>

PomodoroApp::PomodoroApp(AppModel& model, DesktopIntegration& desktop)
    : PomodoroApp(model, desktop, Timing()) {}

PomodoroApp::PomodoroApp(AppModel& model, DesktopIntegration& desktop, const Timing& timing)
    : m_timing(timing), m_model(model), m_prefs(model.prefs()), m_desktop(desktop),
      m_saveAtExit(model.store()), m_occlusion(std::make_unique<X11OcclusionSource>()),
      m_motion(new ReduceMotion(std::make_unique<PortalMotionSetting>(), this)),
      m_menus(new MenuState(this)), m_panelState(new SidePanelState(m_prefs, this)) {
    FrameClock::setOcclusionSource(m_occlusion.get());
    DockController* docking = &desktop.docking();
    connect(&m_prefs, &LocalPrefs::dockSettingsChanged, this, [docking] { docking->apply(true); });

    m_sound = new QtSoundOutput(this);
    Chime::setOutput(m_sound);
    m_notifier = std::make_unique<DBusNotifier>();
    // Every file the program keeps tells the user when it cannot be saved.
    m_model.store().setNotifier(m_notifier.get());
    m_model.defaults().setNotifier(m_notifier.get());
    m_model.api().setNotifier(m_notifier.get());
    blobRemoveLeftovers();

    m_sidePanels = std::make_unique<SidePanels>(m_prefs, *m_motion, *m_menus, desktop.hotkey(),
                                                desktop.alert(), desktop.updater());
    buildMainWindow();
    installDocking();
    buildCommands();
    // The tray item shows itself while LocalPrefs::trayEnabled() is on, in whichever tray
    // host runs, a StatusNotifierItem one first. It draws in the host's colour, else in the
    // desktop's own text colour, read here before the program's dark palette replaces it.
    auto* tray = new TrayItem(
        m_model.store(), m_prefs, desktop.alert(), [this] { showMainWindow(); }, this,
        std::make_unique<DBusStatusNotifierItem>());
    tray->followHost(*new X11TrayHost(X11WindowSystem::applicationConnection(), this),
                     QGuiApplication::palette().color(QPalette::Active, QPalette::WindowText));
    m_sidePanels->setStatusItem(tray->statusItem());

    // Dark whatever the desktop's colour scheme says; after the tray item read the desktop's.
    QApplication::setPalette(darkPalette());
    PomodoroStore& store = m_model.store();
    SessionAlert* alert = &desktop.alert();
    connect(&store, &PomodoroStore::focusEnded, alert,
            [alert, &store](bool longBreak) { alert->focusEnded(store, longBreak); });

    // Every way of quitting (Quit, a signal, the session ending) leaves the event loop,
    // and this runs once before it returns.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &PomodoroApp::shutDown);
    // The session manager may end the process soon after asking: save first, then quit the
    // normal way.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
        m_model.store().saveNow();
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    });
    m_saveAtExit.arm();
    m_window->show();
}

PomodoroApp::~PomodoroApp() {
    // The model and the preferences outlive the application and the desktop's parts, which
    // their callbacks reach.
    if (Chime::output() == m_sound)
        Chime::setOutput(nullptr);
    m_model.store().setNotifier(nullptr);
    m_model.defaults().setNotifier(nullptr);
    m_model.api().setNotifier(nullptr);
    delete m_window;
    FrameClock::setOcclusionSource(nullptr);
}

void PomodoroApp::shutDown() {
    if (m_shutDown)
        return;
    m_shutDown = true;
    m_saveAtExit.disarm();
    // The save comes first: putting docking back talks to other programs and may be slow.
    m_model.store().saveNow();
    m_desktop.docking().shutdown();
}

void PomodoroApp::buildMainWindow() {
    m_window = new MainWindow(m_model.defaults());
    m_window->resize(LocalPrefs::defaultExpanded.toSize());
    // Restores the remembered frame before the window is first shown, so it opens in place.
    m_window->setFrameAutosaveName(WindowConfigurator::autosaveName);
    auto* view = new ContentView(m_model.store(), m_model.account(), *m_panelState, m_prefs,
                                 m_model.defaults(), *m_menus, *m_motion);
    view->setPanelFactory(m_sidePanels->factory());
    m_window->setContent(view);
}

void PomodoroApp::installDocking() {
    DockController& dock = m_desktop.docking();
    m_window->setDocking(&dock);
    if (auto* view = qobject_cast<ContentView*>(m_window->content()))
        view->setHotkey(&m_desktop.hotkey());
    // A press of the hot key starts or pauses, whichever window is in front.
    connect(&m_desktop.hotkey(), &HotkeyManager::activated, &m_model.store(),
            &PomodoroStore::toggle);
    connect(&dock, &DockController::activeModeChanged, this, [this] {
        if (auto* view = qobject_cast<ContentView*>(m_window ? m_window->content() : nullptr))
            view->restyleWindow();
    });
}

QAction* PomodoroApp::command(const QString& name) const {
    return m_window ? m_window->findChild<QAction*>(name) : nullptr;
}

void PomodoroApp::buildCommands() {
    PomodoroStore& store = m_model.store();
    auto add = [this](const char* name, const QString& text, const QList<QKeySequence>& keys,
                      auto action) {
        auto* a = new QAction(text, m_window);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::ApplicationShortcut);
        connect(a, &QAction::triggered, this, action);
        m_window->addAction(a);
        return a;
    };

    AppUpdater& updater = m_desktop.updater();
    QAction* updates =
        add("checkForUpdates", tr("Check for Updates…"), {}, [&updater] { updater.check(); });
    updates->setVisible(updater.available());
    updates->setEnabled(updater.canCheck());
    connect(&updater, &AppUpdater::canCheckChanged, updates, &QAction::setEnabled);

    QAction* settings = add("settings", tr("Settings…"), {QKeySequence(Qt::CTRL | Qt::Key_Comma)},
                            [this] { reveal(PanelView::settings); });
    QAction* quit = add("quit", QStringLiteral("Quit Larkspan"), {QKeySequence::Quit},
                        [] { QCoreApplication::quit(); });

    QAction* toggle =
        add("startOrPause", tr("Start or Pause"),
            {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)},
            [&store] { store.toggle(); });
    QAction* skip = add("skipPhase", tr("Skip Phase"), {}, [&store] { store.skip(); });
    QAction* five =
        add("addFiveMinutes", tr("Add 5 Minutes"), {}, [&store] { store.addFiveMinutes(); });
    QAction* stop = add("stopSession", tr("Stop Session"), {}, [&store] { store.stop(); });

    QAction* pin =
        add("pinOnTop", tr("Pin on Top"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)},
            [this] { m_prefs.setAlwaysOnTop(!m_prefs.alwaysOnTop()); });
    QAction* preset = add("toggleWindowPreset", tr("Toggle Window Preset"),
                          {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M)},
                          [this] { WindowPreset::toggle(m_prefs); });

    // Ctrl+1, 2 and 3 open the side panel's tabs in their order; no text field here takes
    // Ctrl with a digit.
    QList<QAction*> tabs;
    const std::array<std::pair<const char*, PanelView>, 3> tabKeys{
        {{"showWork", PanelView::priorities},
         {"showStats", PanelView::stats},
         {"showSettings", PanelView::settings}}};
    for (int i = 0; i < int(tabKeys.size()); ++i) {
        const PanelView view = tabKeys[size_t(i)].second;
        tabs << add(tabKeys[size_t(i)].first, PanelViews::title(view),
                    {QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i))},
                    [this, view] { reveal(view); });
    }

    // A menu bar only where the desktop shows it natively (a global menu); the frameless
    // window has no room for one of its own, and the shortcuts work without it.
    m_tray = new QMenuBar(m_window);
    m_tray->setNativeMenuBar(true);
    QMenu* app = m_tray->addMenu(QStringLiteral("Larkspan"));
    app->addAction(updates);
    app->addSeparator();
    app->addAction(settings);
    app->addSeparator();
    app->addAction(quit);
    QMenu* timer = m_tray->addMenu(tr("Timer"));
    timer->addActions({toggle, skip, five, stop});
    QMenu* window = m_tray->addMenu(tr("Window"));
    window->addActions({pin, preset});
    window->addSeparator();
    window->addActions(tabs);
    if (!m_tray->isNativeMenuBar())
        m_tray->hide();
}

void PomodoroApp::showMainWindow() {
    if (!m_window)
        return;
    if (m_window->isMinimized())
        m_window->showNormal();
    else
        m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void PomodoroApp::reveal(PanelView panel) {
    auto open = [this, panel] {
        m_panelState->show(panel);
        // The keyboard follows the command into the panel, whose tab names it.
        if (auto* main = qobject_cast<MainWindow*>(WindowPreset::window()))
            if (auto* view = qobject_cast<ContentView*>(main->content()))
                view->focusSidePanel();
    };
    QWidget* w = WindowPreset::window();
    const bool docked = MainWindow::dockingOf(w).docked();
    // A window in front with room for the panel has nothing to wait for: the panel opens at
    // once, so keys typed right after the command reach it, not the panel it replaces.
    if (w && w->isActiveWindow() && !w->isMinimized() && !docked && w->width() >= 360 &&
        w->height() >= 560) {
        open();
        return;
    }
    if (w) {
        // Below 360 x 560 the main view has no room for a side panel.
        if (docked || w->width() < 360 || w->height() < 560)
            WindowPreset::expand(m_prefs);
        if (w->isMinimized())
            w->showNormal();
        else
            w->show();
        w->raise();
        w->activateWindow();
    }
    QTimer::singleShot(m_timing.revealDelayMs, this, open);
}
