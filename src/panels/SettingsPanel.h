#pragma once

#include <panels/PickFile.h>

#include <core/SessionEndAlertStyle.h>
#include <design/motion/Animated.h>
#include <platform/HotkeyStatus.h>

#include <QWidget>

#include <functional>

class AlertRow;
class DockModePicker;
class HexInput;
class LoginItem;
class LocalPrefs;
class NotificationAccess;
class NumberField;
class PanelAct;
class PanelButton;
class PanelRow;
class PomodoroStore;
class QVBoxLayout;
class SizeFields;
class SoundRow;
class StatusNotifierItem;
class ToggleRow;

// The settings side panel: one column of headed sections (Timer, Appearance, Sound and alerts,
// This computer, Updates) and a Reset button at the bottom. Every control writes through at once:
// synced values into the store's settings, this computer's preferences into LocalPrefs, media
// files into the support folder. Nothing is kept here: each row shows what the store and the
// preferences hold now, and follows their changes.
class SettingsPanel : public QWidget {
    Q_OBJECT
public:
    // What the panel reaches beyond the model; tests hand in their own.
    struct Services {
        NotificationAccess* notifications = nullptr;
        LoginItem* loginItem = nullptr;
        // Shows an alert style as a preview.
        std::function<void(SessionEndAlertStyle)> previewAlert;
        FilePicker pickFile = ::pickFile;
        // The version the program was built as. The distribution's package manager updates
        // the program, so the Updates section holds only this line: nothing to check or switch.
        QString version;
        // How the desktop answered the global hot key; without one the row only names the
        // key.
        HotkeyStatus* hotkey = nullptr;
        // Whether this desktop lets the program place its own window (X11): docking needs it.
        bool canDock = true;
        // Only X11 windows can be pushed aside (Xwayland in a Wayland session).
        bool x11WindowsOnly = false;
        // Where a StatusNotifierItem host shows the tray timer, when one runs; and whether an
        // XEmbed tray may take it instead (X11), also one that starts later.
        StatusNotifierItem* statusItem = nullptr;
        bool xembedTray = true;
    };

    // `minHeight` is the least height of the column: a short panel keeps Reset at the bottom.
    SettingsPanel(PomodoroStore& store, LocalPrefs& prefs, double minHeight, Services services,
                  QWidget* parent = nullptr);

    void setMinHeight(double minHeight);

    // No notification service answers: the Notifications row says so.
    bool notifyBlocked() const { return m_notifyBlocked; }

    static constexpr auto notificationsCaption =
        QT_TR_NOOP("A system alert when a session or break ends.");
    static constexpr auto notificationsBlockedCaption =
        QT_TR_NOOP("No notification service is running.");
    static constexpr auto hotkeyCaption =
        QT_TR_NOOP("Ctrl+Alt+Super+P starts or pauses from any app.");
    static constexpr auto hotkeyTakenCaption =
        QT_TR_NOOP("Another program holds Ctrl+Alt+Super+P. Switch this off and on to try again.");
    static constexpr auto dockingCaption =
        QT_TR_NOOP("Edges reserve screen space and push other windows "
                   "aside. Corners float above. Ctrl+Shift+M undocks.");
    static constexpr auto dockingX11Caption = QT_TR_NOOP(
        "Edges reserve screen space and push other X11 windows aside; Wayland windows stay "
        "where they are. Corners float above. Ctrl+Shift+M undocks.");
    static constexpr auto hotkeyX11OnlyCaption =
        QT_TR_NOOP("Ctrl+Alt+Super+P starts or pauses while an X11 app is in front.");
    static constexpr auto hotkeyDeclinedCaption = QT_TR_NOOP(
        "The desktop did not grant Ctrl+Alt+Super+P. Switch this off and on to ask again.");
    static constexpr auto trayCaption =
        QT_TR_NOOP("The countdown, with start, pause, skip and stop.");
    static constexpr auto unavailableCaption = QT_TR_NOOP("Not available on this desktop.");
    // What the hot key row says when the desktop answered `state`.
    static const char* hotkeyCaptionFor(HotkeyStatus::State state);

    // The rows, for tests and screenshots.
    NumberField* focusField() const { return m_focus; }
    NumberField* shortBreakField() const { return m_shortBreak; }
    ToggleRow* longBreaksRow() const { return m_longBreaks; }
    NumberField* longBreakField() const { return m_longBreak; }
    NumberField* sessionsField() const { return m_sessions; }
    // Rows 4 and 5, shown only while long breaks are on.
    QWidget* longBreakGroup() const { return m_longBreakGroup; }
    ToggleRow* focusModeRow() const { return m_focusMode; }
    ToggleRow* ringRow() const { return m_ring; }
    HexInput* focusColor() const { return m_focusColor; }
    HexInput* breakColor() const { return m_breakColor; }
    PanelRow* backgroundRow() const { return m_background; }
    PanelButton* backgroundButton() const { return m_bgButton; }
    PanelAct* backgroundRemove() const { return m_bgRemove; }
    SoundRow* focusSound() const { return m_focusSound; }
    SoundRow* breakSound() const { return m_breakSound; }
    AlertRow* alertRow() const { return m_alert; }
    ToggleRow* notificationsRow() const { return m_notifications; }
    ToggleRow* trayRow() const { return m_tray; }
    ToggleRow* hotkeyRow() const { return m_hotkey; }
    ToggleRow* launchRow() const { return m_launch; }
    ToggleRow* pinRow() const { return m_pin; }
    SizeFields* expandedSize() const { return m_expanded; }
    SizeFields* compactSize() const { return m_compact; }
    DockModePicker* dockPicker() const { return m_dock; }
    PanelRow* dockRow() const { return m_dockRow; }
    ToggleRow* dockOnlyRow() const { return m_dockOnly; }
    PanelRow* versionRow() const { return m_version; }
    PanelButton* resetButton() const { return m_reset; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildTimer(QVBoxLayout* column);
    void buildAppearance(QVBoxLayout* column);
    void buildSound(QVBoxLayout* column);
    void buildComputer(QVBoxLayout* column);
    void buildUpdates(QVBoxLayout* column);
    void buildFooter(QVBoxLayout* column);
    QWidget* backgroundActions();
    void nameBackgroundButton();

    void settingsChanged();
    void prefsChanged();
    void enableNotifications(bool on);
    void setNotifyBlocked(bool blocked);
    void hotkeyStateChanged();
    // Enables `control` and shows it plainly, or disables and dims it where this desktop
    // cannot serve what it switches.
    static void offer(QWidget* control, bool available);
    // A tray host came or went: the tray row says whether the timer can show.
    void trayChanged();
    void launchAtLogin(bool on);
    void uploadBackground();
    void removeBackground();
    void applyLongBreakLevel();

    PomodoroStore& m_store;
    LocalPrefs& m_prefs;
    Services m_services;
    bool m_notifyBlocked = false;
    // Only the latest question of each kind is answered: answers may overtake each other.
    int m_appearAsk = 0;
    int m_enableAsk = 0;
    // How the long-break rows come and go: eased when the row's own switch changed them.
    Animation m_longBreakMotion;
    Animated<double> m_longBreakLevel;

    NumberField* m_focus;
    NumberField* m_shortBreak;
    ToggleRow* m_longBreaks;
    QWidget* m_longBreakGroup;
    NumberField* m_longBreak;
    NumberField* m_sessions;
    ToggleRow* m_focusMode;
    ToggleRow* m_ring;
    HexInput* m_focusColor;
    HexInput* m_breakColor;
    PanelRow* m_background;
    PanelButton* m_bgButton;
    PanelAct* m_bgRemove;
    SoundRow* m_focusSound;
    SoundRow* m_breakSound;
    AlertRow* m_alert;
    ToggleRow* m_notifications;
    ToggleRow* m_tray;
    ToggleRow* m_hotkey;
    ToggleRow* m_launch;
    ToggleRow* m_pin;
    SizeFields* m_expanded;
    SizeFields* m_compact;
    DockModePicker* m_dock;
    PanelRow* m_dockRow;
    ToggleRow* m_dockOnly;
    PanelRow* m_version;
    PanelButton* m_reset;
};
