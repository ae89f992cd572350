#pragma once

#include <functional>

namespace controls {

// Ends the program at once; windows still open close with it.
void endProgram();

// Tests see the end instead of losing their process to it.
void setProgramEndHandler(std::function<void()> handler);

} // namespace controls
