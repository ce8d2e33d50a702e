#pragma once

#include <design/motion/Animated.h>

#include <QWidget>

// The rounded well the note text sits in: a faint fill with a hairline border inside its edge.
// Hovering lifts the border; focus lifts the fill and the border further, hovered or not;
// each change fades over 0.2 s. While the note is empty a placeholder shows where the first
// line is drawn; it takes no clicks, which fall through to the text.
class NoteBox : public QWidget {
    Q_OBJECT
public:
    static constexpr double boxHeight = 200;
    static constexpr double radius = 10;
    static constexpr double fadeSeconds = 0.2;
    static inline const QString placeholder =
        QStringLiteral("Start typing. Markdown works. Saved as you type.");

    // Takes `content`, the text surface, and lays it over the whole box.
    explicit NoteBox(QWidget* content, QWidget* parent = nullptr);

    bool isFocused() const { return m_focused; }
    void setFocused(bool focused);
    bool isHovering() const { return m_hovering; }
    bool isPlaceholderShown() const { return m_placeholderShown; }
    void setPlaceholderShown(bool shown);

    // The colours drawn right now, eased between the states.
    RGBA fill() const;
    RGBA border() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    friend class NoteBoxFace;
    void paintFace(QPainter& painter) const;

    QWidget* m_face;
    bool m_focused = false;
    bool m_hovering = false;
    bool m_placeholderShown = false;
    Animated<double> m_focusLevel{0.0, this};
    Animated<double> m_hoverLevel{0.0, this};
};
