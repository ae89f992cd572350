/*
 * Rounds a double to a 16-bit integer under round-to-nearest, then restores the caller's rounding
 * mode.
 */
#include "platform/wholenumber.h"

#include "platform/error.h"

#include <QString>

#include <cfenv>
#include <cmath>
#include <limits>

namespace platform {

std::int16_t toInteger16(double value) {
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double whole = std::nearbyint(value);
    std::fesetround(previous);
    // 2.5 gives 2 and 32767.5 gives 32768, which throws; a NaN fails both tests and throws too.
    if (!(whole >= std::numeric_limits<std::int16_t>::min() &&
          whole <= std::numeric_limits<std::int16_t>::max())) {
        throw Error(errors::Overflow, QStringLiteral("Overflow"));
    }
    return static_cast<std::int16_t>(whole);
}

} // namespace platform
