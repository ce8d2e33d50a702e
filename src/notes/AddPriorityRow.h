#pragma once

#include <notes/CaretLineEdit.h>

#include <design/motion/Animated.h>

#include <QWidget>

#include <functional>

// The row under the priorities: a plus and a borderless field, "Add a priority". Return
// hands the draft to `onSubmit`; a click anywhere on the row puts the caret in the field.
class AddPriorityRow : public QWidget {
    Q_OBJECT
public:
    explicit AddPriorityRow(std::function<void()> onSubmit, QWidget* parent = nullptr);

    CaretLineEdit* field() const { return m_field; }
    QString draft() const;
    void setDraft(const QString& draft);
    bool isHovering() const { return m_hovering; }
    bool isFocused() const { return m_focused; }

    static constexpr int rowHeight = 32;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restyle();

    std::function<void()> m_onSubmit;
    CaretLineEdit* m_field;
    bool m_hovering = false;
    bool m_focused = false;
    Animated<double> m_focusLevel;
    Animated<double> m_hoverLevel;
};
