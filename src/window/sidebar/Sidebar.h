#pragma once

#include <window/sidebar/PanelView.h>
#include <window/sidebar/SidebarShadow.h>

#include <design/Theme.h>
#include <design/motion/Animated.h>

#include <QPointer>
#include <QWidget>

#include <functional>

class Account;
class PomodoroStore;
class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;
class SidePanelState;
class SidebarEdge;

class TabButton;

// The side panel of the main window: a row of tabs, the selected panel in a scroll area and
// an account line at the bottom, on the dark panel surface. What it shows follows the
// side-panel state's selection (not whether a panel is open, so a sidebar sliding shut keeps its
// panel); its tabs and footer change that state. The host decides where it sits and when it
// is shown; the sidebar draws the two presentations, beneath the main area or floating
// over it.
class Sidebar : public QWidget {
    Q_OBJECT
public:
    // Builds the content of a panel for this sidebar, or nothing for a panel that has none.
    // Panels read what they need from the sidebar: the store, account, side-panel state, note
    // label, minimum height and scroll area.
    using PanelFactory = std::function<QWidget*(PanelView, Sidebar&)>;

    Sidebar(PomodoroStore& store, Account& account, SidePanelState& panelState,
            const QString& noteLabel, bool beneath, bool shown, double glow,
            QWidget* parent = nullptr);
    ~Sidebar() override;

    PomodoroStore& store() const { return m_store; }
    Account& account() const { return m_account; }
    SidePanelState& panelState() const { return m_panelState; }
    QString noteLabel() const { return m_noteLabel; }
    bool beneath() const { return m_beneath; }
    bool shown() const { return m_shown; }
    double glow() const;

    void setNoteLabel(const QString& label);
    void setBeneath(bool beneath);
    // Changes of `shown` ease with the host's curve.
    void setShown(bool shown, const Animation& animation = Theme::ease(0.7));
    void setGlow(double glow);
    // The factory of this sidebar's panels (none at first); the panel on show is built again
    // with it.
    void setFactory(PanelFactory factory);

    // The least height of a panel so that it fills the visible area: the area's height
    // without the content's top and bottom insets, never below 0.
    double panelMinHeight() const { return m_minHeight; }
    QScrollArea* scrollArea() const { return m_scroll; }
    // The content built for the panel on show, if its factory gave one.
    QWidget* panel() const { return m_panel; }
    PanelView panelView() const { return m_panelView; }
    QList<TabButton*> tabs() const { return m_tabs; }
    // The row of tabs along the top, with the slot the host's pin button covers.
    QWidget* tabRow() const { return m_tabRow; }
    // Moves the keyboard into the sidebar: onto the selected tab, which names the panel, or
    // onto the first control of a panel that no tab shows. While the sidebar or the panel is
    // still on its way in, that control takes the keyboard once the way in has ended and its
    // last frame is painted: a screen reader passes over the focus of a control that does not
    // show yet, and would never speak it. Closing the sidebar first drops the request.
    void takeFocus();
    // The footer's controls, for the signed-in or signed-out line on show.
    QWidget* footer() const { return m_footer; }
    SidebarShadow* dropShadow() const { return m_shadow; }
    SidebarEdge* edge() const { return m_edge; }

    // Room on each side of the panel column that a panel may draw into, so that row
    // highlights reach past the text they frame. A panel that does is marked with
    // setBleeds() and is laid out that much wider than the column, keeping its text inside
    // by itself; every other panel is laid out on the column.
    static constexpr int panelBleed = 10;
    static void setBleeds(QWidget* panel);
    static bool bleeds(const QWidget* panel);

    static constexpr double entryShift = 14;
    static constexpr double hiddenShift = 36;

Q_SIGNALS:
    void noteLabelChanged(const QString& label);
    void panelMinHeightChanged(double height);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Floating over the main area, the host slides it in by moves.
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTabRow(QVBoxLayout* column);
    void buildFooter();
    void viewChanged();
    void showPanel(bool animated);
    void applyMotion();
    // Applies the motion on each frame of the window's clock while the sidebar or its panel
    // moves, and lets go of the frames once neither does.
    void followFrames();
    void frame(double now);
    // The control takeFocus() gives the keyboard to, shown or not.
    QWidget* focusTarget() const;
    // Whether the sidebar is in place, neither coming in nor going out, nor its panel entering.
    bool settled() const;
    // Hands a waiting focus request its control once the sidebar has settled.
    void giveFocusOnceSettled();
    void dropFocusRequest();
    void updateShadow(const Animation& animation);

    PomodoroStore& m_store;
    Account& m_account;
    SidePanelState& m_panelState;
    QString m_noteLabel;
    bool m_beneath;
    bool m_shown;
    PanelFactory m_factory;

    QWidget* m_body;
    QWidget* m_tabRow = nullptr;
    QList<TabButton*> m_tabs;
    QScrollArea* m_scroll;
    QWidget* m_content;
    QVBoxLayout* m_contentLayout;
    QWidget* m_fade;
    QWidget* m_footerBar;
    QHBoxLayout* m_footerLayout;
    QWidget* m_footer = nullptr;
    SidebarEdge* m_edge;
    QPointer<SidebarShadow> m_shadow; // a sibling, which the parent may delete first

    // A takeFocus() waits for the sidebar to settle.
    bool m_focusPending = false;

    QPointer<QWidget> m_panel;
    QWidget* m_panelHolder = nullptr;
    PanelView m_panelView;
    double m_minHeight = 0;
    Animated<double> m_shownLevel;
    Animated<double> m_entry; // 1 once the panel on show has entered
};
