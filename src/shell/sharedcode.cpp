/*
 * Centres a child rectangle in a parent by writing the child's left and top; the other arguments
 * are only read.
 */
#include "shell/sharedcode.h"

#include "platform/error.h"

#include <QString>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace shell {

namespace {

// To the nearest whole number, halves to the even one, as a 16-bit number.
std::int16_t toWholeTwips(float half) {
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const float whole = std::nearbyint(half);
    // Restored so the caller's rounding mode is left as it was.
    std::fesetround(previous);
    if (whole < std::numeric_limits<std::int16_t>::min() ||
        whole > std::numeric_limits<std::int16_t>::max()) {
        throw platform::Error(platform::errors::Overflow, QStringLiteral("Overflow"));
    }
    return static_cast<std::int16_t>(whole);
}

} // namespace

void CenterPosition(float &ParentLeft, float &ParentTop, float &ParentWidth, float &ParentHeight,
                    float &ChildLeft, float &ChildTop, float &ChildWidth, float &ChildHeight) {
    // Parent width 9601 and child width 6000 give 1800.5, which rounds to the even 1800; a
    // half-difference outside the 16-bit range throws Overflow.
    const float halfWidth = (ParentWidth - ChildWidth) / 2;
    ChildLeft = ParentLeft + toWholeTwips(halfWidth);
    const float halfHeight = (ParentHeight - ChildHeight) / 2;
    ChildTop = ParentTop + toWholeTwips(halfHeight);
}

} // namespace shell
