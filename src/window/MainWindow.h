#pragma once

#include <window/chrome/DragStart.h>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>

class Docking;
class EdgeGrip;
class QTimer;
class UserDefaults;
class WindowButton;

// The frameless main window: content up to the top edge, its own close, minimise and zoom
// buttons, moved by its background and resized by grips along its edges. Closing hides it;
// the program keeps running. With an autosave name its frame is remembered across starts.
// While it may be resized, the window's minimum size is its content's.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize defaultSize{1080, 720};

    struct Timing {
        // The delay that gathers a drag's many moves into one write, in ms.
        int frameSaveDelayMs = 400;
    };

    // `defaults` keeps the autosaved frame and must outlive the window.
    explicit MainWindow(UserDefaults& defaults, QWidget* parent = nullptr);
    MainWindow(UserDefaults& defaults, const Timing& timing, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The content fills the window; the window buttons and grips stay above it.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    // The docking that places this window; must outlive it. Without one (and after
    // setDocking(nullptr)) the window is never docked.
    void setDocking(Docking* docking) { m_docking = docking; }
    Docking& docking() const;
    // The docking of the main window that holds `inside`; none outside a main window.
    static Docking& dockingOf(const QWidget* inside);

    bool movableByBackground() const { return m_movable; }
    void setMovableByBackground(bool movable) { m_movable = movable; }
    bool resizable() const { return m_resizable; }
    void setResizable(bool resizable);

    bool buttonsHidden() const { return m_buttonsHidden; }
    void setButtonsHidden(bool hidden);
    WindowButton* button(int index) const { return m_buttons[size_t(index)]; }

    // Setting a name restores the frame saved under it, kept inside the work area of its
    // screen; with none saved, a window not placed yet is centred in the work area of the
    // screen with the pointer. From then on the frame is saved as the user moves and resizes
    // the window.
    QString frameAutosaveName() const { return m_autosaveName; }
    void setFrameAutosaveName(const QString& name);
    // Writes a pending frame change at once. A docked frame is never saved: the window is
    // docked again by docking itself, and otherwise opens at its frame from before docking.
    void saveFrameNow();
    // Saves `frame` as the frame to open at, as if the window had last stood there.
    void rememberFrame(const QRect& frame);

    // Sends the keyboard of the window that holds `inside` to its neutral place, where a key
    // presses nothing: the main window's content, else the window itself. The focus goes there
    // whenever the focused control hides or goes, never on to the next control.
    static void holdKeyboard(QWidget* inside);

    // "x y w h" as stored; nothing for text that is not four finite numbers with a usable size.
    static std::optional<QRect> parseFrame(const QString& text);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Tab and Shift+Tab go round the window in reading order (FocusOrder); a control that
    // hides or is disabled with the focus sends it to the neutral place instead.
    bool focusNextPrevChild(bool next) override;

private:
    void toggleZoom();
    void layoutChrome();
    void frameChanged();
    void restoreFrame();
    void followContentMinimum();
    // The focused control went (deleted, or its focus cleared): the keyboard goes to the
    // neutral place, so that the window never ends up with no focus, which Qt fills with
    // the first control when the window is next activated.
    void keepKeyboard();

    UserDefaults& m_defaults;
    Timing m_timing;
    QWidget* m_content = nullptr;
    Docking* m_docking = nullptr;
    // The control that handed the keyboard to the window as it was disabled or hidden.
    QPointer<QWidget> m_resumeFrom;
    QMetaObject::Connection m_focusWatch;
    std::array<WindowButton*, 3> m_buttons{};
    std::array<EdgeGrip*, 8> m_grips{};
    bool m_movable = true;
    bool m_resizable = true;
    bool m_buttonsHidden = false;
    DragStart m_drag;
    QString m_autosaveName;
    QTimer* m_frameTimer;
    bool m_framePending = false;
};
