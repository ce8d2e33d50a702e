/*
 * Works out where Tab goes by walking the widget tree afresh on each call, with no list kept in
 * between. read() flattens the tree depth first, taking a container's named parts, then its
 * laid-out children, then the rest. tabStops() filters that list, while nextTabStop() steps round
 * the unfiltered one, so it can start from a widget that is no stop. Named parts and the
 * out-of-order mark are stored on the widgets themselves.
 */
#include <design/access/FocusOrder.h>

#include <QGridLayout>
#include <QLayout>
#include <QSet>
#include <QWidget>

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

constexpr char outProperty[] = "larkspanOutOfTabOrder";

// The named order of a container, kept as a child object so that it goes with it.
class FocusParts : public QObject {
public:
    FocusParts(std::function<QList<QWidget*>()> parts, QWidget* container)
        : QObject(container), parts(std::move(parts)) {}
    std::function<QList<QWidget*>()> parts;
};

// FocusParts has no Q_OBJECT, so dynamic_cast is needed to tell it from other children.
// setFocusParts() reuses the one it finds, which keeps it to one per container.
FocusParts* partsOf(const QWidget* container) {
    for (QObject* child : container->children())
        if (auto* parts = dynamic_cast<FocusParts*>(child))
            return parts;
    return nullptr;
}

void fromLayout(QLayout* layout, QList<QWidget*>& out) {
    QList<QLayoutItem*> items;
    for (int i = 0; i < layout->count(); ++i)
        items << layout->itemAt(i);
    // A grid keeps its items in the order they were added; it is read row by row.
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        auto cell = [grid](int index) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(index, &row, &column, &rows, &columns);
            return std::pair(row, column);
        };
        QList<int> order(items.size());
        std::iota(order.begin(), order.end(), 0);
        // Pairs compare by row, then column: items added at (1,0), (0,1) and (0,0) come out as
        // indices 2, 1, 0.
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return cell(a) < cell(b); });
        QList<QLayoutItem*> sorted;
        for (int index : order)
            sorted << items[index];
        items = sorted;
    }
    // Spacers are neither widget nor layout and drop out here.
    for (QLayoutItem* item : items) {
        if (QWidget* widget = item->widget())
            out << widget;
        else if (QLayout* inner = item->layout())
            fromLayout(inner, out);
    }
}

// The children of `widget` in reading order.
QList<QWidget*> childrenInOrder(const QWidget* widget) {
    QList<QWidget*> laidOut;
    if (QLayout* layout = widget->layout())
        fromLayout(layout, laidOut);
    QList<QWidget*> out;
    QSet<QWidget*> taken;
    // Only direct children count here; a widget with another parent is met when that parent is
    // read.
    for (QWidget* child : std::as_const(laidOut))
        if (child->parentWidget() == widget && !taken.contains(child)) {
            out << child;
            taken.insert(child);
        }
    for (QObject* object : widget->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child && !child->isWindow() && !taken.contains(child))
            out << child;
    }
    return out;
}

bool isStop(const QWidget* widget) {
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy() &&
           widget->isEnabled();
}

// Every shown widget inside `widget`, itself first, in reading order.
void read(QWidget* widget, const QWidget* root, QList<QWidget*>& out, QSet<QWidget*>& seen) {
    // A named part may be met again as an ordinary child; the first visit fixes its place and also
    // stops endless recursion.
    if (seen.contains(widget))
        return;
    seen.insert(widget);
    // Returning here prunes the whole subtree. The root is exempt, so a window can be read before
    // it is shown.
    if (widget != root && (widget->isHidden() || widget->property(outProperty).toBool()))
        return;
    out << widget;
    if (FocusParts* parts = partsOf(widget); parts && parts->parts)
        for (QWidget* part : parts->parts())
            if (part && widget->isAncestorOf(part))
                read(part, root, out, seen);
    for (QWidget* child : childrenInOrder(widget))
        read(child, root, out, seen);
}

QList<QWidget*> readingOrder(QWidget* root) {
    QList<QWidget*> out;
    QSet<QWidget*> seen;
    if (root)
        read(root, root, out, seen);
    return out;
}

} // namespace

void setFocusParts(QWidget* container, std::function<QList<QWidget*>()> parts) {
    if (FocusParts* kept = partsOf(container))
        kept->parts = std::move(parts);
    else
        new FocusParts(std::move(parts), container);
}

void setOutOfTabOrder(QWidget* part, bool out) {
    // Setting an invalid QVariant removes the dynamic property, which then reads as false.
    part->setProperty(outProperty, out ? QVariant(true) : QVariant());
}

QList<QWidget*> tabStops(QWidget* root) {
    QList<QWidget*> stops;
    for (QWidget* widget : readingOrder(root))
        if (isStop(widget))
            stops << widget;
    return stops;
}

QWidget* nextTabStop(QWidget* window, QWidget* from, bool forward) {
    const QList<QWidget*> order = readingOrder(window);
    const qsizetype n = order.size();
    if (n == 0)
        return nullptr;
    qsizetype at = from ? order.indexOf(from) : -1;
    if (at < 0)
        at = forward ? n - 1 : 0; // from nowhere: the first or the last control
    for (qsizetype step = 1; step <= n; ++step) {
        // Adding n before the second remainder keeps the index from going negative: with n = 4 and
        // at = 0, one step back gives -1, then 3.
        QWidget* candidate = order[((forward ? at + step : at - step) % n + n) % n];
        if (candidate != from && isStop(candidate))
            return candidate;
    }
    // Reached when no other stop exists: focus stays put if `from` is itself a stop.
    return from && isStop(from) ? from : nullptr;
}
