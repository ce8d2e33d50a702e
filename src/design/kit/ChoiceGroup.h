#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class Pressable;

// The keyboard of a set of choices (colour swatches, segments, a grid of cells, tabs), laid
// out row by row in `columns` columns. The arrow keys move the keyboard focus to the
// neighbouring choice: along a single row (or column) both axes move and the ends wrap round;
// in a grid left and right stay in the row, up and down in the column, and the edges stop.
// Where choosing is cheap (`Arrows::choose`), moving also chooses, as radio buttons and tabs
// do on this desktop; where choosing does real work (docking the window) moving only focuses,
// and Space or Return chooses.
//
// Tab stops once in the group, on the chosen choice (the first when none is chosen): the
// others leave the Tab chain and are reached by the arrows.
class ChoiceGroup : public QObject {
    Q_OBJECT
public:
    enum class Arrows { choose, focus };

    ChoiceGroup(const QList<Pressable*>& choices, int columns, Arrows arrows,
                QObject* parent = nullptr);

    // Where an arrow key moves from `index` among `count` choices in `columns` columns; -1
    // for a key that moves nowhere (another key, or an edge of a grid).
    static int target(int index, int count, int columns, int key);

    int chosen() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateTabStop();

    QList<QPointer<Pressable>> m_choices;
    int m_columns;
    Arrows m_arrows;
};
