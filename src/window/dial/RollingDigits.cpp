#include <window/dial/RollingDigits.h>

#include <design/Theme.h>
#include <design/motion/FrameClock.h>

#include <algorithm>
#include <limits>

namespace {

// A rolling digit takes a frame once its roll has moved on by this share: the last tenths of a
// second of the ease move it by less than a device pixel and a few levels a frame.
constexpr double rollStep = 0.03;

// The roll's curve, made once rather than on every frame of every cell.
const Animation& rollEase() {
    static const Animation ease = Theme::ease(RollingDigits::duration);
    return ease;
}

// How long a roll moves visibly: once what is left of it is less than a step (a device pixel
// and a few levels), it is drawn settled, so its slow last stretch takes no frames.
double settleTime() {
    static const double settle = [] {
        double low = 0, high = RollingDigits::duration;
        for (int i = 0; i < 40; ++i) {
            const double mid = (low + high) / 2;
            (rollEase().progress(mid) >= 1 - rollStep ? high : low) = mid;
        }
        return high;
    }();
    return settle;
}

} // namespace

// Each position keeps its character; a changed one rolls in over the old one.
void RollingDigits::show(const QString& text, double now, bool calm) {
    const bool sameLength = m_digits.size() == size_t(text.size());
    if (!sameLength)
        m_digits.assign(size_t(text.size()), Digit{});
    for (qsizetype i = 0; i < text.size(); ++i) {
        Digit& digit = m_digits[size_t(i)];
        if (digit.ch == text[i])
            continue;
        if (sameLength && !calm && !digit.ch.isNull()) {
            digit.old = digit.ch;
            digit.changedAt = now;
        } else {
            digit.old = QChar();
            digit.changedAt = -1e9;
        }
        digit.ch = text[i];
    }
}

void RollingDigits::settle() {
    for (Digit& digit : m_digits)
        digit.old = QChar();
}

bool RollingDigits::isRolling(size_t index, double now) const {
    if (index >= m_digits.size())
        return false;
    const Digit& d = m_digits[index];
    return !d.old.isNull() && now - d.changedAt < settleTime();
}

double RollingDigits::progress(size_t index, double now) const {
    const Digit& d = m_digits[index];
    return d.old.isNull() || now - d.changedAt >= settleTime()
               ? 1
               : rollEase().progress(now - d.changedAt);
}

bool RollingDigits::wantsFrame(size_t index, double now) const {
    const Digit& d = m_digits[index];
    return !d.old.isNull() && now - d.changedAt < settleTime() + 0.1;
}

double RollingDigits::nextFrameAt(double now) const {
    double next = std::numeric_limits<double>::infinity();
    for (const Digit& d : m_digits)
        next = std::min(next, frameAt(d, now));
    return next;
}

double RollingDigits::frameAt(const Digit& digit, double now) {
    if (digit.old.isNull())
        return std::numeric_limits<double>::infinity();
    const double end = digit.changedAt + settleTime();
    if (now >= end)
        return std::numeric_limits<double>::infinity();
    const double grid = FrameClock::pacedIntervalMs / 1000.0;
    const double shown = rollEase().progress(now - digit.changedAt);
    for (double at = FrameClock::pacedFrameAt(now + 0.001); at < end; at += grid)
        if (rollEase().progress(at - digit.changedAt) - shown >= rollStep)
            return at;
    // Where it has come within a step of its end: drawn settled.
    return FrameClock::pacedFrameAt(end);
}
