#pragma once

#include <QWidget>

#include <functional>

class FieldBox;
class QLineEdit;

// One window size preset as width × height fields in points. A field takes its entry on
// Return or when it loses the focus, clamped to its minimum and 4000, and shows the stored
// size again when the entry is no number.
class SizeFields : public QWidget {
    Q_OBJECT
public:
    // A stored size, read and written through the caller (the preferences).
    struct Binding {
        std::function<double()> get;
        std::function<void(double)> set;
    };

    SizeFields(Binding width, Binding height, int minWidth, int minHeight,
               QWidget* parent = nullptr);

    static constexpr int maxSize = 4000;

    // Shows the stored sizes (after they changed elsewhere).
    void refresh();
    // Which window the sizes are for ("Expanded window"): the panel shows two pairs of fields,
    // so each field's name says which one it belongs to ("Expanded window width").
    void setWindowName(const QString& window);
    QLineEdit* widthEdit() const;
    QLineEdit* heightEdit() const;

    // What a field shows for a stored size: the whole points, cut toward zero; nothing for a
    // size that is not finite or too large to be a whole number.
    static QString shown(double size);
    // What an entry stores: the number clamped to min...4000, or nothing when it is no number.
    static std::optional<double> taken(const QString& entry, int min);

private:
    FieldBox* field(const Binding& binding, int min, const QString& name);

    struct Field {
        FieldBox* box;
        Binding binding;
    };
    QList<Field> m_fields;
};
