#pragma once

#include <core/RGBA.h>
#include <design/kit/Pressable.h>

#include <QFont>

// One choice of a set drawn as a small rounded button with a short text: the chosen one is
// filled with the accent, the others light up under the pointer. The segments of the alert
// row and the cells of the dock grid.
class ChoiceButton : public Pressable {
    Q_OBJECT
public:
    struct Look {
        QFont font;
        QFont selectedFont;
        RGBA restFill = RGBA::clear();
        // Fixed; an empty size makes the button as wide as its text with 8 points each side.
        QSize size;
    };

    ChoiceButton(const QString& text, const Look& look, std::function<void()> action,
                 QWidget* parent = nullptr);

    QString text() const { return m_text; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    static constexpr int height = 24;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void updateSize();

    QString m_text;
    Look m_look;
    bool m_selected = false;
};
