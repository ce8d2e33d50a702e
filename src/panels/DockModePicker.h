#pragma once

#include <panels/InsetWell.h>

#include <functional>

class ChoiceButton;

// Where to dock, as a 3 x 3 grid that mirrors the screen: corners in the corners, edges on
// the sides, "Off" in the middle. Every click reports its mode, also the one already chosen.
class DockModePicker : public InsetWell {
    Q_OBJECT
public:
    struct Cell {
        QString mode;
        QString glyph;
        QString name;
    };
    // The grid, row by row.
    static const QList<QList<Cell>>& rows();

    DockModePicker(const QString& selection, std::function<void(const QString&)> onSelect,
                   QWidget* parent = nullptr);

    QString selection() const { return m_selection; }
    // A text that names no cell selects none.
    void setSelection(const QString& selection);
    QList<ChoiceButton*> cells() const { return m_cells; }

private:
    QString m_selection;
    QList<ChoiceButton*> m_cells;
};
