#pragma once

#include <QString>

// The dates of the history, in the user's locale and time zone: each format is the locale's
// best pattern for a skeleton ("jmm" and so on), made once on first use and kept.
namespace Stamp {

// The time of day: "3:50 PM", "15:50".
QString time(double ms);
// Date and time, heading each note of an export: "Mar 8, 3:50 PM".
QString full(double ms);
// Weekday and date, heading a day of this year: "Friday, Mar 8".
QString weekday(double ms);
// Date with the year, heading a day of another year: "Mar 8, 2024".
QString dated(double ms);

// The heading of the day that starts at `day` (a local midnight in ms), seen on the day that
// starts at `today`: "Today", "Yesterday", else the weekday form within today's calendar
// year (days after today included) and the dated form in other years.
QString dayLabel(double day, double today);

} // namespace Stamp
