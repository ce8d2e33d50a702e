#pragma once

#include <QString>
#include <QtGlobal>

// A length of time as a screen reader should say it: "25 minutes", "19 minutes 46 seconds",
// "1 minute 1 second", "45 seconds". Minutes are never folded into hours, as on the dial
// ("75:00" is "75 minutes"); nothing below zero is said.
QString spokenDuration(qint64 seconds);
