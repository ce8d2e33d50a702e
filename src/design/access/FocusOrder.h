#pragma once

#include <QList>

#include <functional>

class QWidget;

// Tab and Shift+Tab follow reading order, worked out from the widget tree at each press, so a
// control added, rebuilt or chosen during a session takes its place at once. (Qt's own chain
// orders by when widgets were made: a row added later, or a panel built after the footer
// beneath it, would fall to the end.)
//
// A container is read in the order its layout holds its children, nested layouts included
// (a grid row by row), then the children it places by hand, in the order they were made. A
// container that places its parts by hand, or lays one over another, names their order with
// setFocusParts().

// Names the order in which the parts of `container` are read: each part with everything
// inside it, in this order, then whatever else `container` holds. A part may lie deeper than
// a child (a row inside a child). `parts` is asked at every press and may skip parts that are
// not there; it must not change the widgets.
void setFocusParts(QWidget* container, std::function<QList<QWidget*>()> parts);

// Takes `part`, with everything inside it, out of the Tab order while `out` holds (a panel
// on its way out), or puts it back.
void setOutOfTabOrder(QWidget* part, bool out);

// The controls inside `root` (itself included) that Tab reaches now, in reading order: shown,
// enabled, taking focus by Tab.
QList<QWidget*> tabStops(QWidget* root);

// Where Tab (`forward`) or Shift+Tab goes from `from` in the window `window`: the next control
// in reading order, round from the last to the first. From a widget that is no stop itself
// (the window, a container), the next one after its place in reading order. Null when the
// window holds no control Tab reaches.
QWidget* nextTabStop(QWidget* window, QWidget* from, bool forward);
