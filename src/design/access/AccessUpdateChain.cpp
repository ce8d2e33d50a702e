#include <design/access/AccessUpdateChain.h>

#include <QAccessible>

#include <algorithm>
#include <vector>

namespace {

// Latest first.
std::vector<AccessUpdateChain::Filter>& filters() {
    static std::vector<AccessUpdateChain::Filter> list;
    return list;
}
QAccessible::UpdateHandler next = nullptr;

void handle(QAccessibleEvent* event);

void forward(QAccessibleEvent* event) {
    if (next) {
        next(event);
        return;
    }
    // With no handler installed, Qt hands updates to the platform's bridge: step aside for
    // this one event. Qt applies a table's model change to the table before any handler sees
    // it, and the bridge sends nothing for one: handed in again, it would be applied twice.
    if (event->type() == QAccessible::TableModelChanged)
        return;
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&handle);
}

void run(QAccessibleEvent* event, std::size_t from) {
    if (from >= filters().size()) {
        forward(event);
        return;
    }
    filters()[from](event, [from](QAccessibleEvent* e) { run(e, from + 1); });
}

void handle(QAccessibleEvent* event) {
    run(event, 0);
}

} // namespace

void AccessUpdateChain::add(Filter filter) {
    auto& list = filters();
    if (std::find(list.begin(), list.end(), filter) != list.end())
        return;
    if (list.empty())
        next = QAccessible::installUpdateHandler(&handle);
    list.insert(list.begin(), filter);
}
