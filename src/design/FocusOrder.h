#pragma once

#include <QList>

class QWidget;

// Puts the controls that Tab reaches inside `parts` into the keyboard order of the parts as
// listed, each part's own controls keeping their order among themselves. Qt orders Tab by
// when widgets were made, which is not always where they sit: a panel built after the footer
// beneath it, a button made first so that its glow lies under its neighbours. Controls
// elsewhere in the window keep their places.
void orderFocus(const QList<QWidget*>& parts);

// The controls inside `part` (itself included) that Tab may reach, in the window's present
// keyboard order, shown or not.
QList<QWidget*> tabStops(QWidget* part);
