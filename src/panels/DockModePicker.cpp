#include "DockModePicker.h"

#include <Accent.h>
#include <Pressable.h>
#include <RGBAColor.h>
#include <Theme.h>
#include <Tip.h>

#include <QEvent>
#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

class DockCell : public Pressable {
public:
    DockCell(const DockModePicker::Cell& cell, bool tipAbove, std::function<void()> action,
             QWidget* parent)
        : Pressable(std::move(action), parent), m_cell(cell) {
        setFixedSize(34, 24);
        Tip::install(this, cell.name, tipAbove, Qt::AlignHCenter);
    }

    const QString& mode() const { return m_cell.mode; }
    void setSelected(bool selected) {
        if (selected != m_selected) {
            m_selected = selected;
            update();
        }
    }
    bool isSelected() const { return m_selected; }

protected:
    void changeEvent(QEvent* event) override {
        Pressable::changeEvent(event);
        if (event->type() == QEvent::PaletteChange)
            update(); // the accent
    }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool hovered = isHovered();
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 5, 5);
        p.fillPath(shape, toQColor(m_selected ? accentOf(this)
                                              : (hovered ? Theme::fillHover : Theme::fill)));
        // "Off" is a word, the others single arrows.
        p.setFont(Theme::ui(m_cell.mode == QLatin1String("none") ? 9.5 : 11, QFont::Medium));
        p.setPen(toQColor(m_selected ? Theme::onAccent : (hovered ? Theme::ink : Theme::ink2)));
        p.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine, m_cell.glyph);
    }

private:
    DockModePicker::Cell m_cell;
    bool m_selected = false;
};

} // namespace

const QList<QList<DockModePicker::Cell>>& DockModePicker::rows() {
    static const QList<QList<Cell>> grid{
        {
            {QStringLiteral("topLeft"), QStringLiteral("\u2196"),
             QStringLiteral("Dock in the top-left corner")},
            {QStringLiteral("top"), QStringLiteral("\u2191"),
             QStringLiteral("Dock to the top edge")},
            {QStringLiteral("topRight"), QStringLiteral("\u2197"),
             QStringLiteral("Dock in the top-right corner")},
        },
        {
            {QStringLiteral("left"), QStringLiteral("\u2190"),
             QStringLiteral("Dock to the left edge")},
            {QStringLiteral("none"), QStringLiteral("Off"), QStringLiteral("Off")},
            {QStringLiteral("right"), QStringLiteral("\u2192"),
             QStringLiteral("Dock to the right edge")},
        },
        {
            {QStringLiteral("bottomLeft"), QStringLiteral("\u2199"),
             QStringLiteral("Dock in the bottom-left corner")},
            {QStringLiteral("bottom"), QStringLiteral("\u2193"),
             QStringLiteral("Dock to the bottom edge")},
            {QStringLiteral("bottomRight"), QStringLiteral("\u2198"),
             QStringLiteral("Dock in the bottom-right corner")},
        },
    };
    return grid;
}

DockModePicker::DockModePicker(const QString& selection,
                               std::function<void(const QString&)> onSelect, QWidget* parent)
    : InsetWell(8, parent), m_selection(selection) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(5, 5, 5, 5);
    grid->setSpacing(3);
    const QList<QList<Cell>>& cells = rows();
    for (int r = 0; r < cells.size(); ++r) {
        for (int c = 0; c < cells[r].size(); ++c) {
            const Cell& cell = cells[r][c];
            // The bottom row's tips open above it, out of the way of what lies below.
            auto* button = new DockCell(
                cell, r == cells.size() - 1,
                [onSelect, mode = cell.mode] {
                    if (onSelect)
                        onSelect(mode);
                },
                this);
            button->setSelected(cell.mode == selection);
            grid->addWidget(button, r, c);
            m_cells.append(button);
        }
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void DockModePicker::setSelection(const QString& selection) {
    m_selection = selection;
    for (Pressable* cell : m_cells) {
        auto* dock = static_cast<DockCell*>(cell);
        dock->setSelected(dock->mode() == selection);
    }
}
