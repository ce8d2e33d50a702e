#pragma once

#include <QFont>
#include <QTextLayout>

#include <QList>
#include <QSizeF>

#include <memory>
#include <optional>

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
    // Whether the text has been measured (shaped), which makes heights cheap to ask for.
    bool isMeasured() const { return m_natural.has_value(); }
    // A guess at the height of `text` without shaping it, from its length and the width of
    // an average character (`charWidth`, lines `lineHeight` high): for lists too long to
    // measure before they are drawn.
    static double estimatedHeight(QStringView text, double charWidth, double lineHeight,
                                  double lineSpacing, double width, int maxLines = 0);

private:
    std::unique_ptr<QTextLayout> makeLayout(std::optional<double> width) const;
    // Each line of the text unwrapped: how wide it would be, and its height.
    const QList<QSizeF>& naturalLines() const;
    double laidOutHeight(double width, int maxLines) const;
    int shownLines(double width, int maxLines) const;

    QString m_text;
    QFont m_font;
    double m_lineSpacing = 0;
    QList<QTextLayout::FormatRange> m_formats;
    mutable std::unique_ptr<QTextLayout> m_layout;
    mutable double m_width = -1;
    mutable std::optional<QList<QSizeF>> m_natural;
};
