#pragma once

namespace platform {

// A write to standard error or output whose reader has gone fails instead of ending the
// program by SIGPIPE.
void ignoreBrokenPipes();

// From now on the first of SIGTERM (logout), SIGHUP (the terminal closed) and SIGINT
// (Ctrl+C) closes every serial port still open, and Qt's lock file of each, then ends the
// process as the signal's default action does, so that its parent sees which signal ended
// it. The work runs from the event loop, never inside a signal handler, and never returns
// into a programming run that was waiting, so no further chunk goes out. A signal the
// program was started to ignore (nohup) stays ignored. Needs the application object.
void watchEndSignals();

} // namespace platform
