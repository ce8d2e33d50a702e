#pragma once

#include <QString>

// One day of the statistics chart: the sessions that ended in the 24 hours from that day's
// local midnight, and their focus minutes.
struct DayBar {
    int id = 0; // 0 to 6: six days before today to today
    qint64 count = 0;
    qint64 minutes = 0;
    QString label;    // the abbreviated weekday
    double start = 0; // local midnight of the day, in ms
    bool isToday = false;

    bool operator==(const DayBar&) const = default;
};
