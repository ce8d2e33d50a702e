#pragma once

#include <QFont>
#include <QTextLayout>

#include <memory>

class QPainter;

// A paragraph drawn straight onto a view: wrapped at word boundaries (or anywhere in a word
// longer than the line), lines `lineSpacing` apart, optionally cut to a number of lines with
// an ellipsis. The layout is kept for the last width, so asking again costs nothing.
class WrappedText {
public:
    WrappedText() = default;
    WrappedText(const QString& text, const QFont& font, double lineSpacing = 0,
                const QList<QTextLayout::FormatRange>& formats = {});

    const QString& text() const { return m_text; }

    // The height at `width`; `maxLines` 0 for as many lines as the text needs.
    double height(double width, int maxLines = 0) const;
    // Whether the text needs more than `maxLines` lines at `width`.
    bool isCut(double width, int maxLines) const;
    // Draws the text with its top left at `at`, in `ink` where the formats set no colour.
    void draw(QPainter& p, QPointF at, double width, const QColor& ink, int maxLines = 0) const;
    // The lines at `width`.
    const QTextLayout& layout(double width) const;

private:
    int shownLines(double width, int maxLines) const;

    QString m_text;
    QFont m_font;
    double m_lineSpacing = 0;
    QList<QTextLayout::FormatRange> m_formats;
    mutable std::unique_ptr<QTextLayout> m_layout;
    mutable double m_width = -1;
};
