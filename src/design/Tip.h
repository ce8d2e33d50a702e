#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QWidget;
class TipBubble;

// A small dark bubble naming a view, shown after the pointer has rested on it for a moment.
// The bubble is an overlay child of the view's window that takes no clicks or hover, so
// moving onto it counts as leaving the view. The view is named for accessibility by the text
// whether or not the bubble may show.
class Tip : public QObject {
    Q_OBJECT
public:
    // How long the pointer must rest on the view before the bubble shows; tests shorten it.
    static inline int delayMs = 500;

    // Attaches a tip to `target` (or updates the one it has). `align` is Qt::AlignLeft,
    // Qt::AlignHCenter or Qt::AlignRight: which edges of bubble and view line up.
    static Tip* install(QWidget* target, const QString& text, bool above = false,
                        Qt::Alignment align = Qt::AlignHCenter, double gap = 6,
                        bool enabled = true);
    // The tip attached to `target`, if any.
    static Tip* of(const QWidget* target);
    ~Tip() override;

    QString text() const { return m_text; }
    void setText(const QString& text);
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    // The pointer rested long enough (the bubble shows when the tip is also enabled).
    bool isShown() const { return m_shown; }
    bool isBubbleVisible() const { return m_shown && m_enabled; }
    // Where the bubble goes, in the window's coordinates.
    QRectF bubbleFrame() const;
    // `bubble` placed by the view's edge moved to lie inside a window of `window` size: to the
    // view's other side when it would leave through the bottom or the top, and slid in from the
    // sides, `edgeInset` from the edge.
    static QRectF keepInside(const QRectF& bubble, const QRectF& view, const QSizeF& window,
                             double gap);
    static constexpr double edgeInset = 4;
    QWidget* bubble() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit Tip(QWidget* target);
    void setHovering(bool hovering);
    void setShown(bool shown);
    void updateBubble();

    QWidget* m_target;
    QString m_text;
    bool m_above = false;
    Qt::Alignment m_align = Qt::AlignHCenter;
    double m_gap = 6;
    bool m_enabled = true;
    bool m_hovering = false;
    bool m_shown = false;
    QTimer m_delay;
    QPointer<TipBubble> m_bubble;
};
