#pragma once

#include <core/RGBA.h>
#include <design/LineHeight.h>

#include <QFont>
#include <QWidget>

#include <optional>

class QTextLayout;

// A wrapping paragraph in one font whose runs may each have their own colour (the others take
// the paragraph's). The text is laid out as plain text, never read as markup.
class TextRuns : public QWidget {
    Q_OBJECT
public:
    struct Run {
        QString text;
        std::optional<RGBA> colour;
    };

    TextRuns(const QFont& font, const RGBA& colour, const LineHeight& lineHeight,
             QWidget* parent = nullptr);

    void setRuns(const QList<Run>& runs);
    QString text() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Lays the runs out at `width` and gives the height they take.
    double layOut(QTextLayout& layout, double width) const;

    QFont m_font;
    RGBA m_colour;
    LineHeight m_lineHeight;
    QList<Run> m_runs;
};
