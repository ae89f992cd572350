#pragma once

#include <cstdint>

namespace platform {

// To the nearest whole number, halves to the even one, as a 16-bit number. Throws
// platform::Error (overflow) when it does not fit.
std::int16_t toInteger16(double value);

} // namespace platform
