#include <core/Time.h>

#include <chrono>
#include <cmath>

namespace {

std::function<qint64()>& clockSource() {
    static std::function<qint64()> source;
    return source;
}

qint64 systemNanos() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

qint64 roundNanosToMs(qint64 ns) {
    // Integer rounding: a double cannot hold today's nanosecond count exactly.
    return ns >= 0 ? (ns + 500'000) / 1'000'000 : -((-ns + 500'000) / 1'000'000);
}

double nowMs() {
    const auto& source = clockSource();
    return double(roundNanosToMs(source ? source() : systemNanos()));
}

void setClockSource(std::function<qint64()> nanosecondsSinceEpoch) {
    clockSource() = std::move(nanosecondsSinceEpoch);
}

ManualClock::ManualClock(double ms) : m_ns(qint64(ms) * 1'000'000) {
    setClockSource([this] { return m_ns; });
}

ManualClock::~ManualClock() {
    setClockSource({});
}

QDateTime dateFromMs(double ms) {
    // Keep the sub-millisecond part out: the model only ever holds whole milliseconds.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(ms)));
}

double startOfDay(double ms) {
    const QDateTime local = dateFromMs(ms).toLocalTime();
    // QDate::startOfDay gives the first existing moment when a DST change skips midnight.
    return double(local.date().startOfDay().toMSecsSinceEpoch());
}
