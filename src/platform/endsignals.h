#pragma once

namespace platform {

// A write to standard error or output whose reader has gone fails instead of ending the
// program by SIGPIPE.
void ignoreBrokenPipes();

} // namespace platform
