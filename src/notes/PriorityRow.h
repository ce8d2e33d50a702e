#pragma once

#include <core/PriorityTask.h>
#include <design/kit/PanelMenuItem.h>
#include <design/motion/Animated.h>

#include <notes/WrappedText.h>

#include <QWidget>

#include <functional>

class MenuState;
class PanelAct;
class RowMenu;
class TaskCheckbox;

// One priority in the list: its round checkbox and its title, an Options button that shows
// while the pointer is over the row, and the row's menu ("Move to top", "Delete"). The list
// decides the row's place and flags; the row draws them and reports clicks and hover.
class PriorityRow : public QWidget {
    Q_OBJECT
public:
    // The first three are told the id of the priority the row shows at the time.
    struct Actions {
        std::function<void(const QString&)> onCheck;
        std::function<void(const QString&)> onTop;
        std::function<void(const QString&)> onDelete;
        std::function<void(bool)> onHover;
    };

    // `key` names the row for its whole life (its menu id is "task-" and the key); its menu
    // opens and closes in `menus`.
    PriorityRow(const QString& key, const PriorityTask& task, Actions actions, MenuState& menus,
                QWidget* parent = nullptr);
    ~PriorityRow() override;

    QString key() const { return m_key; }
    const PriorityTask& task() const { return m_task; }
    int index() const { return m_index; }
    bool isDone() const { return m_done; }
    bool isRemoving() const { return m_removing; }
    bool menuUp() const { return m_menuUp; }
    bool hidesRule() const { return m_hideRule; }
    bool isHovering() const { return m_hovering; }
    bool isMenuOpen() const;
    // Hovered or showing its menu, and not done: the Options button shows.
    bool isActive() const;
    // Whether the divider along the top edge is drawn.
    bool showsRule() const;

    void setTask(const PriorityTask& task);
    void setIndex(int index);
    void setDone(bool done);
    void setRemoving(bool removing);
    void setMenuUp(bool up);
    void setHideRule(bool hide);

    TaskCheckbox* checkbox() const { return m_checkbox; }
    PanelAct* optionsButton() const { return m_options; }
    RowMenu* rowMenu() const { return m_menu; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr double padX = 10;
    static constexpr double padY = 11;

Q_SIGNALS:
    // The row's menu opened or closed.
    void menuOpenChanged(bool open);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void nameControls();
    double naturalHeight(double width) const;
    QList<PanelMenuItem> menuItems() const;
    void activeChanged();
    void frame();
    void followFrames();
    void paintTitle(QPainter& p, const QRectF& area);

    QString m_key;
    PriorityTask m_task;
    Actions m_actions;
    int m_index = 0;
    bool m_done = false;
    bool m_removing = false;
    bool m_menuUp = false;
    bool m_hideRule = false;
    bool m_hovering = false;
    TaskCheckbox* m_checkbox;
    PanelAct* m_options;
    RowMenu* m_menu;
    Animated<double> m_lit;       // highlight: hovered or menu open
    Animated<double> m_actLevel;  // the Options button's fade
    Animated<double> m_doneLevel; // title colour and strike
    Animated<double> m_collapse;  // 1 once the row has folded away
    WrappedText m_title;
};
