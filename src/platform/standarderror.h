#pragma once

namespace platform {

class Error;

// Writes the failure's description as one line on standard error: the place where a
// user finds the system's reason behind a message form's fixed text.
void noteOnStandardError(const Error &error);

} // namespace platform
