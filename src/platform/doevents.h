#pragma once

namespace platform {

// Lets the waiting events (timers, serial, mouse, paint) run, then returns.
// When nothing is waiting it waits for the next event, at most about a
// millisecond, so that a polling wait does not keep a core busy.
void doEvents();

} // namespace platform
