// Loaded into the program with LD_PRELOAD: tells, on standard error, how long each key press
// waited between reaching the program and reaching its widgets. A screen reader's bridge may
// hold a key back while it asks the accessibility registry whether the reader takes it, and
// hands it on (as a new, posted event) when the answer or a time-out comes. Prints one line
// per key: "keydelay <key> <milliseconds>".
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <utility>

namespace {

QElapsedTimer clock;
// The key presses held back, in the order they came: (key, when).
std::deque<std::pair<int, qint64>> held;

bool notify(void** data) {
    auto* event = static_cast<QEvent*>(data[1]);
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (event->spontaneous()) {
        held.emplace_back(key, clock.nsecsElapsed());
        return false;
    }
    // A posted copy hands on the oldest held press of its key; a press that was never held
    // (no bridge) reaches the widgets as it comes and is seen only once, spontaneous, and one
    // the reader kept for itself never comes back: forget presses older than a second.
    const qint64 now = clock.nsecsElapsed();
    while (!held.empty() && now - held.front().second > 1'000'000'000)
        held.pop_front();
    for (auto it = held.begin(); it != held.end(); ++it) {
        if (it->first == key) {
            std::fprintf(stderr, "keydelay %#x %.1f\n", key, double(now - it->second) / 1e6);
            held.erase(it);
            break;
        }
    }
    return false;
}

__attribute__((constructor)) void install() {
    if (!std::getenv("LARKSPAN_KEY_DELAY"))
        return;
    clock.start();
    QInternal::registerCallback(QInternal::EventNotifyCallback, notify);
}

} // namespace
