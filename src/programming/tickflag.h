#pragma once

#include "platform/timer.h"

#include <QString>

namespace programming {

// The tick flag, in the Tag of the run's timer: each tick raises it ("1"); the run lowers
// it ("0") before it starts the timer and each time it counts a tick, so that it counts
// at most one tick each time it looks.
inline void raiseTickFlag(platform::Timer &timer) {
    timer.setTag(QStringLiteral("1"));
}
inline void lowerTickFlag(platform::Timer &timer) {
    timer.setTag(QStringLiteral("0"));
}
inline bool tickFlagRaised(const platform::Timer &timer) {
    return timer.Tag().toDouble() == 1;
}

} // namespace programming
