/*
 * Turns millisecond times into text through ICU formatters. Each formatting function builds its
 * own on the first call and keeps it, so a later change of locale does not reach it. dayLabel
 * chooses between two fixed words and two of these formats by comparing days.
 */
#include <notes/Stamp.h>

#include <core/Time.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>

#include <cmath>
#include <memory>

namespace {

// A formatter for one skeleton in the program's locale (ICU falls back to its root data for
// a locale it does not know). Should ICU fail outright, dates read in ISO form.
class Format {
public:
    explicit Format(const char16_t* skeleton) {
        const icu::Locale locale(QLocale().name().toLatin1().constData());
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(locale, status));
        // Returning early leaves m_format null, which is what sends operator() to the ISO form.
        if (U_FAILURE(status))
            return;
        const icu::UnicodeString pattern =
            generator->getBestPattern(icu::UnicodeString(skeleton), status);
        if (U_FAILURE(status))
            return;
        m_format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
        if (U_FAILURE(status))
            m_format.reset();
    }

    QString operator()(double ms) const {
        if (!m_format)
            return QDateTime::fromMSecsSinceEpoch(qint64(ms)).toString(Qt::ISODate);
        icu::UnicodeString text;
        m_format->format(UDate(ms), text);
        // Both sides hold UTF-16; the length is passed because ICU's buffer need not end in a
        // null.
        return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
    }

private:
    std::unique_ptr<icu::SimpleDateFormat> m_format;
};

} // namespace

namespace Stamp {

QString time(double ms) {
    static const Format format(u"jmm");
    return format(ms);
}

QString full(double ms) {
    static const Format format(u"MMMdjmm");
    return format(ms);
}

QString weekday(double ms) {
    static const Format format(u"EEEEMMMd");
    return format(ms);
}

QString dated(double ms) {
    static const Format format(u"MMMdyyyy");
    return format(ms);
}

QString dayLabel(double day, double today) {
    // Local midnights lie 23 or 25 hours apart when the clocks change; rounding still gives 1, as
    // 23 / 24 is about 0.96.
    const double n = std::round((today - day) / dayMs); // halves away from zero
    if (n == 0)
        return QCoreApplication::translate("Stamp", "Today");
    if (n == 1)
        return QCoreApplication::translate("Stamp", "Yesterday");
    // Tested after Yesterday, so on January 1 the day before still reads "Yesterday", while
    // December 30 gets its year.
    if (dateFromMs(day).date().year() == dateFromMs(today).date().year())
        return weekday(day);
    return dated(day);
}

} // namespace Stamp
