#pragma once

#include <QString>

class PomodoroStore;

// The time the alert views show: the running break's remaining time as "mm:ss"; otherwise (a
// paused break, a preview while idle or in focus) the short-break length as "mm:00".
QString breakCountdown(const PomodoroStore& store);
// The same time in whole seconds, for saying it in words.
qint64 breakCountdownSeconds(const PomodoroStore& store);
