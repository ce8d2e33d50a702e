#pragma once

#include <QByteArrayView>

// The SVG content of the icon at `index` in Lucide's order; empty for any other index.
QByteArrayView lucideMarkup(int index);
