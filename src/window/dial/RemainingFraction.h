#pragma once

#include <core/TimerState.h>

// The share of the current phase still to run at `atMs` (ms since 1970), from 0 to 1. A
// running timer counts down to its end instant; otherwise the stored remainder is used.
double remainingFraction(const TimerState& timer, double atMs);
