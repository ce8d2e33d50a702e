#pragma once

#include <QChar>
#include <QString>

#include <vector>

// One run of characters of a countdown (its minutes, or its seconds) that rolls: a character
// that changes rises in over the one it replaces, unless the user asked for less motion or the
// run changed length. It keeps what each position shows and since when, and says when a roll
// has moved on far enough to be worth another frame; the dial paints it.
class RollingDigits {
public:
    // How long a character takes to roll to its new value, in seconds.
    static constexpr double duration = 0.5;

    // One position: its character and, while it rolls in, the one it replaces.
    struct Digit {
        QChar ch;
        QChar old;
        double changedAt = -1e9;
    };

    // Shows `text` from `now` on (seconds of the animation clock). With `calm`, or when the
    // length changed, the characters are replaced in place.
    void show(const QString& text, double now, bool calm);
    // Ends every roll at once: the user asked for less motion.
    void settle();

    size_t size() const { return m_digits.size(); }
    const Digit& operator[](size_t index) const { return m_digits[index]; }
    // Whether the position would change on showing `ch` there.
    bool differs(size_t index, QChar ch) const { return m_digits[index].ch != ch; }

    // Whether the position at `index` is rolling at `now`.
    bool isRolling(size_t index, double now) const;
    // How far the position's roll has come at `now`, eased: 1 once it stands.
    double progress(size_t index, double now) const;
    // Whether the position still takes frames at `now`: a roll, and one more after it ends.
    bool wantsFrame(size_t index, double now) const;
    // The paced frame on which some roll has next moved by a visible step, or on which it
    // ends; infinite when nothing rolls.
    double nextFrameAt(double now) const;

private:
    static double frameAt(const Digit& digit, double now);

    std::vector<Digit> m_digits;
};
