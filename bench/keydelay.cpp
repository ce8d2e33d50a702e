// Loaded into the program with LD_PRELOAD: tells, on standard error, how long each key press
// waited before it reached the program's widgets. A screen reader's bridge may hold a key back
// while it asks the accessibility registry whether the reader takes it, and hands it on (as a
// new, posted event) when the answer or a time-out comes; a program busy elsewhere leaves it
// queued before that. Each press is timed from the X server's time stamp, which counts on the
// same monotonic clock as this process. Prints per key "keyseen <key> <ms>" when the program
// takes it from the queue and, when a bridge held it, "keydelay <key> <held ms> <total ms>" when
// it is handed on.
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <utility>

namespace {

struct Press {

    int key;
    qint64 seenNs;   // on the monotonic clock
    qint64 serverMs; // the X server's time stamp
};
// The key presses held back, in the order they came.
std::deque<Press> held;

qint64 nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The X server stamps events with the low 32 bits of its monotonic milliseconds.
double sinceServer(qint64 ns, qint64 serverMs) {
    const auto ms = qint32(quint32(ns / 1'000'000) - quint32(serverMs));
    return double(ms) + double(ns % 1'000'000) / 1e6;
}

bool notify(void** data) {
    auto* event = static_cast<QEvent*>(data[1]);
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* press = static_cast<QKeyEvent*>(event);
    const int key = press->key();
    const qint64 now = nowNs();
    if (event->spontaneous()) {
        const auto serverMs = qint64(press->timestamp());
        // The window and then the widget get the same press; count it once.
        if (!held.empty() && held.back().key == key && held.back().serverMs == serverMs)
            return false;
        std::fprintf(stderr, "keyseen %#x %.1f\n", key, sinceServer(now, serverMs));
        held.push_back({key, now, serverMs});
        return false;
    }
    // A posted copy hands on the oldest held press of its key; a press that was never held
    // (no bridge) reaches the widgets as it comes and is seen only once, spontaneous, and one
    // the reader kept for itself never comes back: forget presses older than a second.
    while (!held.empty() && now - held.front().seenNs > 1'000'000'000)
        held.pop_front();
    for (auto it = held.begin(); it != held.end(); ++it) {
        if (it->key == key) {
            std::fprintf(stderr, "keydelay %#x %.1f %.1f\n", key, double(now - it->seenNs) / 1e6,
                         sinceServer(now, it->serverMs));
            held.erase(it);
            break;
        }
    }
    return false;
}

__attribute__((constructor)) void install() {
    if (!std::getenv("LARKSPAN_KEY_DELAY"))
        return;
    QInternal::registerCallback(QInternal::EventNotifyCallback, notify);
}

} // namespace
