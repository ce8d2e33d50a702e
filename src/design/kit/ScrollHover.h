#pragma once

#include <QObject>

class QAbstractScrollArea;

// Keeps hover looks and tooltips true while content scrolls under a still pointer. Qt works
// out what lies under the pointer only when the pointer moves, so a row that scrolled away
// would stay lit, and its tooltip shown, until the next move. After each scroll this asks
// the window to look again at the pointer's place, once per turn of the event loop.
class ScrollHover : public QObject {
    Q_OBJECT
public:
    // Lives as long as `area`.
    explicit ScrollHover(QAbstractScrollArea* area);

private:
    void schedule();
    void refresh();

    QAbstractScrollArea* m_area;
    bool m_pending = false;
};
