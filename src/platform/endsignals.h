#pragma once

#include <functional>

namespace platform {

// A write to standard error or output whose reader has gone fails instead of ending the
// program by SIGPIPE.
void ignoreBrokenPipes();

// From now on SIGTERM (logout), SIGHUP (the terminal closed) and SIGINT (Ctrl+C) come to
// `reaction` through the event loop, never inside a signal handler, and only the first of
// them. A signal the program was started to ignore (nohup) stays ignored. Needs the
// application object.
void watchEndSignals(std::function<void(int signal)> reaction);

// Ends the process as the signal's default action does, so that its parent sees which
// signal ended it.
[[noreturn]] void endBySignal(int signal);

} // namespace platform
