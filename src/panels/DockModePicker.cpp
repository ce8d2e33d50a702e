/*
 * Lays out nine buttons from a fixed 3 x 3 grid of cells and reports the mode of the one clicked.
 * The constructor and setSelection both walk the grid row by row, so the position of a button in
 * m_cells is that of its cell in rows(); "right", in the second row and third column, is index 5.
 * A click handler passes its mode to the callback and does not touch m_selection. The new mode
 * shows once the owner hands it back through setSelection.
 */
#include <panels/DockModePicker.h>

#include <panels/ChoiceButton.h>

#include <design/Theme.h>
#include <design/access/AccessibleRole.h>
#include <design/kit/ChoiceGroup.h>
#include <design/kit/Tip.h>

#include <QGridLayout>

const QList<QList<DockModePicker::Cell>>& DockModePicker::rows() {
    // Built on the first call and kept for the life of the program, so the translated names are
    // those of the language in use at that moment.
    static const QList<QList<Cell>> grid{
        {
            {QStringLiteral("topLeft"), QStringLiteral("\u2196"),
             tr("Dock in the top-left corner")},
            {QStringLiteral("top"), QStringLiteral("\u2191"), tr("Dock to the top edge")},
            {QStringLiteral("topRight"), QStringLiteral("\u2197"),
             tr("Dock in the top-right corner")},
        },
        {
            {QStringLiteral("left"), QStringLiteral("\u2190"), tr("Dock to the left edge")},
            {QStringLiteral("none"), tr("Off"), tr("Off")},
            {QStringLiteral("right"), QStringLiteral("\u2192"), tr("Dock to the right edge")},
        },
        {
            {QStringLiteral("bottomLeft"), QStringLiteral("\u2199"),
             tr("Dock in the bottom-left corner")},
            {QStringLiteral("bottom"), QStringLiteral("\u2193"), tr("Dock to the bottom edge")},
            {QStringLiteral("bottomRight"), QStringLiteral("\u2198"),
             tr("Dock in the bottom-right corner")},
        },
    };
    return grid;
}

DockModePicker::DockModePicker(const QString& selection,
                               std::function<void(const QString&)> onSelect, QWidget* parent)
    : InsetWell(8, parent), m_selection(selection) {
    // Set on this widget directly, so the 5-point margins leave the painted well visible around
    // the buttons.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(5, 5, 5, 5);
    grid->setSpacing(3);
    const QList<QList<Cell>>& cells = rows();
    for (int r = 0; r < cells.size(); ++r) {
        for (int c = 0; c < cells[r].size(); ++c) {
            const Cell& cell = cells[r][c];
            // "Off" is a word, the others single arrows.
            ChoiceButton::Look look;
            look.font = Theme::ui(cell.mode == QLatin1String("none") ? 9.5 : 11, QFont::Medium);
            // The same font in both states keeps a glyph from changing size when its cell is
            // chosen.
            look.selectedFont = look.font;
            look.restFill = Theme::fill;
            look.size = QSize(34, ChoiceButton::height);
            // The handler holds its own copies of the callback and the mode, since the
            // constructor's arguments are gone by the time of a click.
            auto* button = new ChoiceButton(
                cell.glyph, look,
                [onSelect, mode = cell.mode] {
                    if (onSelect)
                        onSelect(mode);
                },
                this);
            // Named by its tip; the bottom row's tips open above it, out of the way of what
            // lies below.
            Tip::install(button, cell.name, r == cells.size() - 1, Qt::AlignHCenter);
            button->setSelected(cell.mode == selection);
            grid->addWidget(button, r, c);
            m_cells.append(button);
        }
    }
    // Fixed both ways, so spare room in a row cannot stretch the cells apart.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    AccessibleRole::set(this, QAccessible::Grouping);
    setAccessibleName(tr("Docking"));
    // Choosing a cell docks the window at once: the arrows only move between the cells, and
    // Space or Return docks where the focus stands.
    new ChoiceGroup({m_cells.cbegin(), m_cells.cend()}, 3, ChoiceGroup::Arrows::focus, this);
}

void DockModePicker::setSelection(const QString& selection) {
    m_selection = selection;
    // Runs on across the rows without a restart, which depends on m_cells having been filled in
    // the same order.
    int i = 0;
    for (const QList<Cell>& row : rows())
        for (const Cell& cell : row)
            m_cells[i++]->setSelected(cell.mode == selection);
}
