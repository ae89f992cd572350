#pragma once

#include <functional>

namespace controls {

// Starts the toolkit on the desktop's display, shows the start-up form and runs
// the event loop until the program ends; returns the program's exit status.
// Without a display it says so in one line on standard error and ends with status 1.
// A reader gone from standard error ends nothing; SIGTERM, SIGHUP and SIGINT close the
// serial ports still open and end the program by that signal (platform/endsignals.h).
int run(int &argc, char **argv, const std::function<void()> &showStartUpForm);

} // namespace controls
