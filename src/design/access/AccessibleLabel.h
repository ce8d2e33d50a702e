#pragma once

#include <QWidget>

// Stands where a view paints a line of text (a dial's status, a count under a chart) so that
// assistive technology finds the words there as a static text. It draws nothing and takes no
// clicks or focus. A change of text is announced as a change of name.
class AccessibleLabel : public QWidget {
    Q_OBJECT
public:
    explicit AccessibleLabel(const QString& text = {}, QWidget* parent = nullptr);

    QString text() const { return accessibleName(); }
    void setText(const QString& text) { setAccessibleName(text); }
};
