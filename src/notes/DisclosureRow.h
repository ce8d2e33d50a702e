#pragma once

#include <design/kit/Pressable.h>

class Announcer;
class Chevron;

// A row that opens and folds something below it: a chevron that turns over while open, a
// text and, after it in the caption colour, an optional detail (a count). It lights up under
// the pointer; at rest it can draw a divider along its top edge. The priorities' fold
// control ("2 more", "Show fewer") and the history's header ("Previous notes") are two.
// Opened or folded by a press, it says so to a screen reader in words.
class DisclosureRow : public Pressable {
    Q_OBJECT
public:
    struct Style {
        double chevronSize;
        double spacing; // between the chevron, the text and the detail
        double fontSize;
        double rowHeight;
        bool rule = false; // a divider along the top edge while not lit
    };

    DisclosureRow(const Style& style, std::function<void()> action, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    QString detail() const { return m_detail; }
    void setText(const QString& text, const QString& detail = QString());
    bool isOpen() const;
    void setOpen(bool open);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void stateChanged() override;

private:
    Style m_style;
    QString m_text;
    QString m_detail;
    Chevron* m_chevron;
    Announcer* m_news;
};
