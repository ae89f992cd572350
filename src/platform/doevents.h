#pragma once

#include <chrono>

namespace platform {

// How long doEvents waits for an event when none is waiting: about a millisecond, so that
// a polling wait does not keep a core busy; or until the next event comes, for a wait
// whose end only an event can bring.
inline constexpr std::chrono::milliseconds Briefly{1};
inline constexpr std::chrono::milliseconds UntilTheNextEvent = std::chrono::milliseconds::max();

// Lets the waiting events (timers, serial, mouse, paint) run, then returns. When none is
// waiting, it first waits for the next one, at most atMost.
void doEvents(std::chrono::milliseconds atMost = Briefly);

} // namespace platform
