#pragma once

#include <design/LineHeight.h>

#include <core/RGBA.h>

#include <QFont>
#include <QWidget>

// Plain text as the panels show it: wrapped to the width it is given (or cut to a number of
// lines with an ellipsis), with an extra line spacing, in one colour. Text from users or the
// service is never read as markup.
class PanelText : public QWidget {
    Q_OBJECT
public:
    explicit PanelText(const QString& text, const QFont& font, const RGBA& colour,
                       QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    void setColour(const RGBA& colour);
    void setFont(const QFont& font);
    // Qt::AlignLeft or Qt::AlignHCenter, for the block and each of its lines.
    void setAlignment(Qt::Alignment alignment);
    // 0 for as many lines as the text needs; otherwise the text is cut with an ellipsis.
    void setMaximumLines(int lines);
    void setLineHeight(const LineHeight& lineHeight);
    LineHeight lineSpacing() const { return m_lineHeight; }

    // The lines the text takes at `width`.
    int lineCount(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Line {
        QString text;
        double width;
    };
    QList<Line> layoutLines(double width) const;
    QList<Line> wrapLines(double width) const;
    double heightFor(int lines) const;
    void changed();

    QString m_text;
    QFont m_font;
    RGBA m_colour;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    int m_maxLines = 0;
    LineHeight m_lineHeight;
    // The lines at the width they were last wrapped to.
    mutable double m_linesWidth = -1;
    mutable QList<Line> m_lines;
};
