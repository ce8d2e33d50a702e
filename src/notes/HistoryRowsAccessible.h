#pragma once

#include <QAccessibleWidget>
#include <QHash>

class HistoryRows;

// What assistive technology is told about the painted history list: a list whose children
// are its lines, read from the list's own account of them (HistoryRows::line), not from what
// is drawn: each day heading as a heading, each note as a list item named by its text, with
// its time as description and the actions of its row and menu (Expand or Collapse, Edit,
// Delete and then Confirm delete) and its options button as a child, and each completed
// priority as a list item with its title and time. The line the keyboard is on is the focused
// child. The lines are made when asked for and dropped whenever the list changes.
class HistoryRowsAccessible : public QAccessibleWidget {
public:
    explicit HistoryRowsAccessible(HistoryRows* rows);
    ~HistoryRowsAccessible() override;

    // Installed once, by the first list made; answers for every HistoryRows.
    static QAccessibleInterface* factory(const QString& className, QObject* object);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // The options button of the note at line `index`, made when first asked for.
    QAccessibleInterface* optionsButton(int index) const;

    static inline const QString expandAction = QStringLiteral("Expand");
    static inline const QString collapseAction = QStringLiteral("Collapse");
    static inline const QString editAction = QStringLiteral("Edit");
    static inline const QString deleteAction = QStringLiteral("Delete");
    static inline const QString confirmDeleteAction = QStringLiteral("Confirm delete");

private:
    HistoryRows* rows() const;
    // Forgets the lines made for an earlier state of the list.
    void dropStale() const;

    mutable quint64 m_version = 0;
    mutable QHash<int, QAccessible::Id> m_lines;
    mutable QHash<int, QAccessible::Id> m_options;
};
