/*
 * Builds the column of settings rows over two sources: the settings in the store and this
 * computer's preferences in LocalPrefs. A row's callback writes to its source, whose change signal
 * leads to settingsChanged or prefsChanged, and these push the current values back into the rows.
 * A change made elsewhere arrives by the same path. The services decide which controls are enabled
 * and what some captions say. The two refresh methods use the row pointers without checks, so the
 * rows must be built before the signals are connected.
 */
#include <panels/SettingsPanel.h>

#include <panels/AlertRow.h>
#include <panels/DockModePicker.h>
#include <panels/HexInput.h>
#include <panels/NumberField.h>
#include <panels/Preset.h>
#include <panels/SizeFields.h>
#include <panels/SoundRow.h>
#include <panels/ToggleRow.h>

#include <core/BlobKey.h>
#include <core/LocalPrefs.h>
#include <core/PomodoroStore.h>
#include <design/Theme.h>
#include <design/kit/PanelAct.h>
#include <design/kit/PanelButton.h>
#include <design/kit/PanelLabel.h>
#include <design/kit/PanelRow.h>
#include <design/kit/PanelText.h>
#include <design/kit/Tip.h>
#include <design/kit/ToggleSwitch.h>
#include <design/motion/WidgetOpacity.h>
#include <platform/LoginItem.h>
#include <platform/NotificationAccess.h>
#include <platform/StatusNotifierItem.h>

#include <QHBoxLayout>
#include <QPointer>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cmath>

namespace {
// Both ends are allowed: a typed 0 becomes 1 and a typed 1000 becomes 999.
constexpr NumberField::Range minutes{1, 999};
constexpr NumberField::Range sessions{2, 12};
const QString minuteUnit = QStringLiteral("min");
} // namespace

// The store and the preferences are held by reference and must outlive the panel. The long-break
// level starts at its end value, so the two rows open or stay shut without an animation when the
// panel is first shown.
SettingsPanel::SettingsPanel(PomodoroStore& store, LocalPrefs& prefs, double minHeight,
                             Services services, QWidget* parent)
    : QWidget(parent), m_store(store), m_prefs(prefs), m_services(std::move(services)),
      m_longBreakLevel(store.settings().longBreaksEnabled ? 1.0 : 0.0, this) {
    // A click on the panel's background takes the focus from a field, which then shows its
    // committed value again.
    setFocusPolicy(Qt::ClickFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The order of these calls is the order of the sections from top to bottom.
    buildTimer(column);
    buildAppearance(column);
    buildSound(column);
    buildComputer(column);
    buildUpdates(column);
    // Takes up the spare height, so the footer sits at the bottom when the minimum height is more
    // than the rows need.
    column->addStretch(1);
    buildFooter(column);
    setMinHeight(minHeight);
    // Needs the group that buildTimer made; it closes the long-break rows from the start if they
    // are switched off.
    applyLongBreakLevel();

    // Connected after the build methods, since the slots use nearly every row.
    connect(&m_store, &PomodoroStore::settingsChanged, this, &SettingsPanel::settingsChanged);
    for (auto signal : {&LocalPrefs::trayEnabledChanged, &LocalPrefs::hotkeyEnabledChanged,
                        &LocalPrefs::launchAtLoginChanged, &LocalPrefs::alwaysOnTopChanged,
                        &LocalPrefs::dockOnlyDuringSessionsChanged})
        connect(&m_prefs, signal, this, &SettingsPanel::prefsChanged);
    // A braced list in a loop has one element type, so signals with a different signature need a
    // loop of their own.
    for (auto signal :
         {&LocalPrefs::expandedPresetWidthChanged, &LocalPrefs::expandedPresetHeightChanged,
          &LocalPrefs::compactPresetWidthChanged, &LocalPrefs::compactPresetHeightChanged})
        connect(&m_prefs, signal, this, &SettingsPanel::prefsChanged);
    connect(&m_prefs, &LocalPrefs::dockModeRawChanged, this, &SettingsPanel::prefsChanged);
}

void SettingsPanel::buildTimer(QVBoxLayout* column) {
    const Settings& s = m_store.settings();
    column->addWidget(new PanelLabel(tr("Timer"), true, this));
    // NumberField clamps before it calls back, so the value is written as it comes. The inner "s"
    // is the Settings being changed, not the reference above.
    m_focus = new NumberField(
        tr("Focus"), std::nullopt, minuteUnit, true, s.focusMin, minutes,
        [this](qint64 v) { m_store.updateSettings([v](Settings& s) { s.focusMin = v; }); }, this);
    m_shortBreak = new NumberField(
        tr("Short break"), std::nullopt, minuteUnit, false, s.breakMin, minutes,
        [this](qint64 v) { m_store.updateSettings([v](Settings& s) { s.breakMin = v; }); }, this);
    m_longBreaks = new ToggleRow(
        tr("Long breaks"), tr("A longer rest once a cycle is complete."), false,
        s.longBreaksEnabled,
        [this](bool on) {
            // Switched here, the two rows below fade in or out; changed elsewhere, they jump.
            m_longBreakMotion = Theme::ease(0.4);
            // The fade depends on settingsChanged running inside this call: it reads
            // m_longBreakMotion, which the next line clears. Were the signal to arrive later, the
            // rows would jump.
            m_store.updateSettings([on](Settings& s) { s.longBreaksEnabled = on; });
            m_longBreakMotion = Animation{};
        },
        this);
    column->addWidget(m_focus);
    column->addWidget(m_shortBreak);
    column->addWidget(m_longBreaks);

    // One container for both rows, so that a single height limit and a single opacity move them
    // together.
    m_longBreakGroup = new QWidget(this);
    auto* group = new QVBoxLayout(m_longBreakGroup);
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(0);
    m_longBreak = new NumberField(
        tr("Long break"), std::nullopt, minuteUnit, false, s.longBreakMin, minutes,
        [this](qint64 v) { m_store.updateSettings([v](Settings& s) { s.longBreakMin = v; }); },
        m_longBreakGroup);
    m_sessions = new NumberField(
        tr("Sessions per cycle"), tr("Sessions before a long break."), std::nullopt, false,
        s.sessionsPerCycle, sessions,
        [this](qint64 v) { m_store.updateSettings([v](Settings& s) { s.sessionsPerCycle = v; }); },
        m_longBreakGroup);
    group->addWidget(m_longBreak);
    group->addWidget(m_sessions);
    column->addWidget(m_longBreakGroup);

    m_focusMode = new ToggleRow(
        tr("Focus mode"),
        tr("Fades everything but the timer when a session runs and you are idle."), false,
        s.focusMode,
        [this](bool on) { m_store.updateSettings([on](Settings& s) { s.focusMode = on; }); }, this);
    column->addWidget(m_focusMode);
}

void SettingsPanel::buildAppearance(QVBoxLayout* column) {
    const Settings& s = m_store.settings();
    column->addWidget(new PanelLabel(tr("Appearance"), false, this));
    m_ring = new ToggleRow(
        tr("Progress ring"), tr("Hide it to show only the digits."), true, s.showRing,
        [this](bool on) { m_store.updateSettings([on](Settings& s) { s.showRing = on; }); }, this);
    m_focusColor = new HexInput(
        tr("Focus color"), s.focusAccent, focusPresets(),
        [this](const QString& hex) {
            // Capturing the text by reference relies on updateSettings running the edit before it
            // returns.
            m_store.updateSettings([&hex](Settings& s) { s.focusAccent = hex; });
        },
        this);
    m_breakColor = new HexInput(
        tr("Break color"), s.breakAccent, breakPresets(),
        [this](const QString& hex) {
            m_store.updateSettings([&hex](Settings& s) { s.breakAccent = hex; });
        },
        this);
    // backgroundActions also sets m_bgButton and m_bgRemove, which settingsChanged updates later.
    m_background = new PanelRow(tr("Background image"), tr("Shown behind the timer, dimmed."),
                                false, backgroundActions(), this);
    column->addWidget(m_ring);
    column->addWidget(m_focusColor);
    column->addWidget(m_breakColor);
    column->addWidget(m_background);
}

// Makes the pair of controls for the background row. The button's title and whether the remove
// control shows both depend on hasBgImage; settingsChanged applies the same rule after each
// change, so the two places must agree.
QWidget* SettingsPanel::backgroundActions() {
    auto* actions = new QWidget(this);
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    PanelButton::Fields upload;
    upload.title = m_store.settings().hasBgImage ? tr("Replace") : tr("Upload");
    upload.icon = Lucide::upload;
    upload.iconSize = 12;
    upload.small = true;
    upload.action = [this] { uploadBackground(); };
    m_bgButton = new PanelButton(upload, actions);
    nameBackgroundButton();
    PanelAct::Fields remove;
    remove.icon = Lucide::trash2;
    remove.name = tr("Remove background image");
    remove.size = 13;
    remove.stroke = 1.5;
    remove.action = [this] { removeBackground(); };
    m_bgRemove = new PanelAct(remove, actions);
    m_bgRemove->setVisible(m_store.settings().hasBgImage);
    row->addWidget(m_bgButton);
    row->addWidget(m_bgRemove);
    return actions;
}

// Has to run after each change of the title, as the name is made from it: "Replace" gives "Replace
// background image".
void SettingsPanel::nameBackgroundButton() {
    // The sound rows show the same button: its name says which file it picks.
    m_bgButton->setAccessibleName(m_bgButton->fields().title + tr(" background image"));
}

void SettingsPanel::buildSound(QVBoxLayout* column) {
    const Settings& s = m_store.settings();
    column->addWidget(new PanelLabel(tr("Sound and alerts"), false, this));
    // The callback records in the settings just whether there is a custom sound. The row is given
    // the picker so that it can ask for the file itself.
    m_focusSound = new SoundRow(
        tr("Focus end chime"), BlobKey::FocusSound, Chime::Kind::FocusEnd, s.hasFocusSound, true,
        [this](bool on) { m_store.updateSettings([on](Settings& s) { s.hasFocusSound = on; }); },
        m_services.pickFile, this);
    m_breakSound = new SoundRow(
        tr("Break end chime"), BlobKey::BreakSound, Chime::Kind::BreakEnd, s.hasBreakSound, false,
        [this](bool on) { m_store.updateSettings([on](Settings& s) { s.hasBreakSound = on; }); },
        m_services.pickFile, this);
    m_alert = new AlertRow(
        s.sessionEndAlert,
        [this](const QString& id) {
            m_store.updateSettings([&id](Settings& s) { s.sessionEndAlert = id; });
        },
        [this] {
            // The style the panel shows; a text that names none is a banner.
            const SessionEndAlertStyle style =
                sessionEndAlertStyleFromRaw(m_store.settings().sessionEndAlert)
                    .value_or(SessionEndAlertStyle::Banner);
            // The preview is optional; without it the request does nothing.
            if (m_services.previewAlert)
                m_services.previewAlert(style);
        },
        this);
    // Goes through enableNotifications instead of writing the setting directly, because switching
    // on has to wait for an answer.
    m_notifications = new ToggleRow(
        tr("Notifications"), tr(notificationsCaption), false, s.notificationsEnabled,
        [this](bool on) { enableNotifications(on); }, this);
    column->addWidget(m_focusSound);
    column->addWidget(m_breakSound);
    column->addWidget(m_alert);
    column->addWidget(m_notifications);
}

void SettingsPanel::buildComputer(QVBoxLayout* column) {
    column->addWidget(new PanelLabel(tr("This computer"), false, this));
    m_tray = new ToggleRow(
        tr("Tray timer"), tr(trayCaption), true, m_prefs.trayEnabled(),
        [this](bool on) { m_prefs.setTrayEnabled(on); }, this);
    if (m_services.statusItem)
        connect(m_services.statusItem, &StatusNotifierItem::availableChanged, this,
                &SettingsPanel::trayChanged);
    // Called once by hand for the first caption and state. Without a status item there is no
    // signal to do it, and the answer then rests on xembedTray alone.
    trayChanged();
    m_hotkey = new ToggleRow(
        tr("Global hotkey"), tr(hotkeyCaption), false, m_prefs.hotkeyEnabled(),
        [this](bool on) { m_prefs.setHotkeyEnabled(on); }, this);
    // With no hotkey service the row keeps its plain caption and stays enabled.
    if (m_services.hotkey) {
        // Switching the row on asks for the key again; the answer comes back through here.
        connect(m_services.hotkey, &HotkeyStatus::stateChanged, this,
                &SettingsPanel::hotkeyStateChanged);
        // Shows the state the service is in already; the signal reports just the changes after
        // this.
        hotkeyStateChanged();
    }
    m_launch = new ToggleRow(
        tr("Launch at login"), std::nullopt, false, m_prefs.launchAtLogin(),
        [this](bool on) { launchAtLogin(on); }, this);
    m_pin = new ToggleRow(
        tr("Pin on top"), tr("Keeps the window above the others. Ctrl+Shift+P."), false,
        m_prefs.alwaysOnTop(), [this](bool on) { m_prefs.setAlwaysOnTop(on); }, this);
    // The getters and setters below refer to the LocalPrefs object itself, not to this local name,
    // so they stay valid after the method returns.
    LocalPrefs& prefs = m_prefs;
    m_expanded = new SizeFields({[&prefs] { return prefs.expandedPresetWidth(); },
                                 [&prefs](double v) { prefs.setExpandedPresetWidth(v); }},
                                {[&prefs] { return prefs.expandedPresetHeight(); },
                                 [&prefs](double v) { prefs.setExpandedPresetHeight(v); }},
                                160, 160);
    m_compact = new SizeFields({[&prefs] { return prefs.compactPresetWidth(); },
                                [&prefs](double v) { prefs.setCompactPresetWidth(v); }},
                               {[&prefs] { return prefs.compactPresetHeight(); },
                                [&prefs](double v) { prefs.setCompactPresetHeight(v); }},
                               90, 40);
    // The two groups of fields look alike, so each is told which window it belongs to.
    m_expanded->setWindowName(tr("Expanded window"));
    m_compact->setWindowName(tr("Compact window"));
    m_dock = new DockModePicker(m_prefs.dockModeRaw(),
                                [this](const QString& mode) { m_prefs.setDockModeRaw(mode); });
    m_dockOnly = new ToggleRow(
        tr("Dock only during sessions"), tr("Docks when the timer starts, floats again on stop."),
        false, m_prefs.dockOnlyDuringSessions(),
        [this](bool on) { m_prefs.setDockOnlyDuringSessions(on); }, this);
    column->addWidget(m_tray);
    column->addWidget(m_hotkey);
    column->addWidget(m_launch);
    column->addWidget(m_pin);
    column->addWidget(new PanelRow(tr("Expanded window"),
                                   tr("Ctrl+Shift+M switches between the two sizes."), false,
                                   m_expanded, this));
    column->addWidget(new PanelRow(tr("Compact window"), std::nullopt, false, m_compact, this));
    // Without X11 the window cannot place itself at an edge, nor move other windows; under
    // Xwayland only the other X11 windows move.
    const char* dockCaption = !m_services.canDock         ? unavailableCaption
                              : m_services.x11WindowsOnly ? dockingX11Caption
                                                          : dockingCaption;
    m_dockRow = new PanelRow(tr("Docking"), tr(dockCaption), false, m_dock, this);
    // Just the controls are dimmed and disabled, not their rows, so the caption that says why
    // stays at full strength.
    offer(m_dock, m_services.canDock);
    offer(m_dockOnly->toggle(), m_services.canDock);
    column->addWidget(m_dockRow);
    column->addWidget(m_dockOnly);
}

void SettingsPanel::buildUpdates(QVBoxLayout* column) {
    column->addWidget(new PanelLabel(tr("Updates"), false, this));
    // A row with no control: the version is its label.
    m_version =
        new PanelRow(tr("Larkspan ") + m_services.version, std::nullopt, true, nullptr, this);
    column->addWidget(m_version);
}

void SettingsPanel::buildFooter(QVBoxLayout* column) {
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(0, 22, 0, 0);
    footer->addStretch(1);
    // The action calls the store alone; nothing here resets the preferences of this computer. The
    // rows take the defaults through settingsChanged.
    m_reset = new PanelButton(
        tr("Reset"), [this] { m_store.resetSettings(); }, this);
    Tip::install(m_reset, tr("Reset to defaults"), true, Qt::AlignRight);
    footer->addWidget(m_reset);
    column->addLayout(footer);
}

void SettingsPanel::setMinHeight(double minHeight) {
    // A negative height counts as 0 and a fraction is rounded up, so 600.2 gives 601 and the panel
    // does not end short of the height asked for.
    setMinimumHeight(int(std::ceil(std::max(minHeight, 0.0))));
}

// The slot is not told which setting changed, so it pushes them all. Number and colour rows skip a
// value they already hold, which keeps a half-typed draft alive while another setting changes.
void SettingsPanel::settingsChanged() {
    const Settings& s = m_store.settings();
    m_focus->setValue(s.focusMin);
    m_shortBreak->setValue(s.breakMin);
    m_longBreaks->setOn(s.longBreaksEnabled);
    m_longBreak->setValue(s.longBreakMin);
    m_sessions->setValue(s.sessionsPerCycle);
    // Uses the fade that the "Long breaks" switch set for the length of its own write. For any
    // other change m_longBreakMotion is empty and the level jumps.
    m_longBreakLevel.animate(s.longBreaksEnabled ? 1.0 : 0.0, m_longBreakMotion);
    // Applied right away, so a jump takes effect without waiting for a repaint.
    applyLongBreakLevel();
    m_focusMode->setOn(s.focusMode);
    m_ring->setOn(s.showRing);
    m_focusColor->setValue(s.focusAccent);
    m_breakColor->setValue(s.breakAccent);
    // The title comes before the name, which is built from it.
    m_bgButton->setTitle(s.hasBgImage ? tr("Replace") : tr("Upload"));
    nameBackgroundButton();
    m_bgRemove->setVisible(s.hasBgImage);
    m_focusSound->setHasCustom(s.hasFocusSound);
    m_breakSound->setHasCustom(s.hasBreakSound);
    m_alert->setValue(s.sessionEndAlert);
    m_notifications->setOn(s.notificationsEnabled);
}

// The counterpart of settingsChanged for this computer's preferences, run for a change to any one
// of them.
void SettingsPanel::prefsChanged() {
    m_tray->setOn(m_prefs.trayEnabled());
    m_hotkey->setOn(m_prefs.hotkeyEnabled());
    m_launch->setOn(m_prefs.launchAtLogin());
    m_pin->setOn(m_prefs.alwaysOnTop());
    // The size fields read their values again through the getters they were built with.
    m_expanded->refresh();
    m_compact->refresh();
    m_dock->setSelection(m_prefs.dockModeRaw());
    m_dockOnly->setOn(m_prefs.dockOnlyDuringSessions());
}

void SettingsPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous() || !m_services.notifications)
        return;
    // Each time the panel appears: a server may have started or stopped meanwhile. This only
    // chooses the caption; the setting stays as it is.
    const int ask = ++m_appearAsk;
    m_services.notifications->check(this, [this, ask](bool available) {
        if (ask == m_appearAsk)
            setNotifyBlocked(!available);
    });
}

// Switching off is written at once; switching on is written when the check has answered. With no
// notification service the caption says so and the setting is not touched.
void SettingsPanel::enableNotifications(bool on) {
    if (!on) {
        ++m_enableAsk; // a question still out must not turn them back on
        m_store.updateSettings([](Settings& s) { s.notificationsEnabled = false; });
        return;
    }
    // On only once a server is known to be there to show them.
    if (!m_services.notifications) {
        setNotifyBlocked(true);
        return;
    }
    const int ask = ++m_enableAsk;
    m_services.notifications->check(this, [this, ask](bool available) {
        // Switched on and then off before the answer, the counter has gone from 1 to 2, so answer
        // 1 is ignored and the setting stays off.
        if (ask != m_enableAsk)
            return;
        setNotifyBlocked(!available);
        // A "no" is written too, so the setting ends up off when there is nothing to show the
        // notifications.
        m_store.updateSettings([available](Settings& s) { s.notificationsEnabled = available; });
    });
}

// Records the state and swaps the caption. It does not change the setting, which is why showEvent
// can use it for a mere look.
void SettingsPanel::setNotifyBlocked(bool blocked) {
    m_notifyBlocked = blocked;
    m_notifications->captionText()->setText(
        tr(blocked ? notificationsBlockedCaption : notificationsCaption));
}

// Returns the untranslated text; the caller passes it through tr. A key that is off and one that
// is registered share the normal caption, and the other states explain why the key does not work.
const char* SettingsPanel::hotkeyCaptionFor(HotkeyStatus::State state) {
    switch (state) {
    case HotkeyStatus::State::taken:
        return hotkeyTakenCaption;
    case HotkeyStatus::State::x11Only:
        return hotkeyX11OnlyCaption;
    case HotkeyStatus::State::declined:
        return hotkeyDeclinedCaption;
    case HotkeyStatus::State::unavailable:
        return unavailableCaption;
    case HotkeyStatus::State::off:
    case HotkeyStatus::State::registered:
        break;
    }
    return hotkeyCaption;
}

void SettingsPanel::hotkeyStateChanged() {
    // Needs the hotkey service: buildComputer connects and calls this slot just when there is one.
    const HotkeyStatus::State state = m_services.hotkey->state();
    m_hotkey->captionText()->setText(tr(hotkeyCaptionFor(state)));
    // The preference stays as it is; the switch only stops promising a key.
    offer(m_hotkey->toggle(), state != HotkeyStatus::State::unavailable);
}

// Sets both the enabled state and the opacity, so a control that cannot be used also looks that
// way. Calling it again with true restores both.
void SettingsPanel::offer(QWidget* control, bool available) {
    control->setEnabled(available);
    setWidgetOpacity(control, available ? 1.0 : Theme::unavailableOpacity);
}

void SettingsPanel::trayChanged() {
    // Either kind of tray is enough. With xembedTray set, the status item coming or going changes
    // nothing here.
    const bool available =
        m_services.xembedTray || (m_services.statusItem && m_services.statusItem->available());
    m_tray->captionText()->setText(tr(available ? trayCaption : unavailableCaption));
    offer(m_tray->toggle(), available);
}

void SettingsPanel::launchAtLogin(bool on) {
    // The preference keeps the choice whether or not the desktop took it.
    m_prefs.setLaunchAtLogin(on);
    // Without the service the choice is still saved, but nothing is registered with the desktop.
    if (!m_services.loginItem)
        return;
    if (on)
        m_services.loginItem->registerItem();
    else
        m_services.loginItem->unregisterItem();
}

void SettingsPanel::uploadBackground() {
    if (!m_services.pickFile)
        return;
    // Follows the panel's life through the dialog. After the picker returns, no member may be used
    // until this has been checked.
    const QPointer<SettingsPanel> self(this);
    const FilePicker picker = m_services.pickFile; // the panel may be deleted while it runs
    const QString file = picker(MediaType::Image, this);
    // The dialog let the event loop run: the panel may have gone meanwhile.
    if (!self || file.isEmpty())
        return;
    // The picture is stored before the flag is set, so a failed write leaves both the flag and the
    // version as they were.
    if (!blobPut(BlobKey::BgImage, file))
        return;
    m_store.updateSettings([](Settings& s) { s.hasBgImage = true; });
    // Also when the flag was set already: the picture itself changed.
    m_store.bumpBgVersion();
}

// Deletes the picture, then clears the flag. Through settingsChanged the cleared flag brings back
// the "Upload" title and hides the remove control.
void SettingsPanel::removeBackground() {
    blobDelete(BlobKey::BgImage);
    m_store.updateSettings([](Settings& s) { s.hasBgImage = false; });
    m_store.bumpBgVersion();
}

// Runs for repaints outside the animation too. Setting the same maximum height again is ignored by
// Qt, so once the level has settled this does not set off further layouts.
void SettingsPanel::paintEvent(QPaintEvent*) {
    // The panel draws nothing itself; its frames move the long-break rows.
    applyLongBreakLevel();
}

// Turns the level into the group's height limit and opacity: 0 closes the rows completely, 1 shows
// them in full. Both the refresh and the paint path come through here, so the two effects stay in
// step.
void SettingsPanel::applyLongBreakLevel() {
    const double level = m_longBreakLevel.value();
    if (level >= 1) {
        // Fully open the limit is lifted instead of set to the measured height, so the rows can
        // still grow, for example when a caption wraps in a narrower panel.
        m_longBreakGroup->setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        // The wider of the two widths is used because the group may not have been laid out yet.
        // Measured at a narrow starting width, its captions would wrap more and the height would
        // come out too large.
        const int natural = m_longBreakGroup->layout()->totalHeightForWidth(
            std::max(m_longBreakGroup->width(), width()));
        // For example, a full height of 120 at level 0.25 gives a limit of 30.
        m_longBreakGroup->setMaximumHeight(int(std::lround(natural * level)));
    }
    setWidgetOpacity(m_longBreakGroup, level);
}
