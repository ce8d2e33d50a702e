// Loaded into the program with LD_PRELOAD by bench_cpu.py: counts the frames (update requests
// of its windows that paint something), the paints and the painted area the program handles,
// in a small file that the benchmark reads whenever it likes ($LARKSPAN_PAINT_COUNTS). No
// system call per event.
#include <QCoreApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QWidget>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

struct Counts {
    std::uint64_t frames;
    std::uint64_t paints;
    std::uint64_t area; // painted pixels, in points
    std::uint64_t timers;
};

Counts* counts = nullptr;
// A window's update request counts as a frame at its first paint: a request that finds
// nothing left to paint (a frame already painted straight away) is no frame.
bool requested = false;

bool notify(void** data) {
    auto* receiver = static_cast<QObject*>(data[0]);
    auto* event = static_cast<QEvent*>(data[1]);
    switch (event->type()) {
    case QEvent::Paint: {
        if (std::exchange(requested, false))
            ++counts->frames;
        ++counts->paints;
        for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
            counts->area += std::uint64_t(r.width()) * std::uint64_t(r.height());
        break;
    }
    case QEvent::UpdateRequest:
        if (receiver->isWidgetType() && static_cast<QWidget*>(receiver)->isWindow())
            requested = true;
        break;
    case QEvent::Timer:
        ++counts->timers;
        break;
    default:
        break;
    }
    return false;
}

__attribute__((constructor)) void install() {
    const char* path = std::getenv("LARKSPAN_PAINT_COUNTS");
    if (!path)
        return;
    const int fd = ::open(path, O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ::ftruncate(fd, sizeof(Counts)) != 0)
        return;
    void* shared = ::mmap(nullptr, sizeof(Counts), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (shared == MAP_FAILED)
        return;
    counts = static_cast<Counts*>(shared);
    QInternal::registerCallback(QInternal::EventNotifyCallback, notify);
}

} // namespace
