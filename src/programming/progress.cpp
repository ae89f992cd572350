/*
 * Turns the load file's position into what the progress display shows: the fraction of the code
 * section sent, the fill width and the percent text, with halves rounded to even.
 */
#include "programming/progress.h"

#include "platform/wholenumber.h"

namespace programming {

float progressFraction(std::int64_t position, std::int64_t StartPos, std::int64_t FileLength) {
    if (FileLength == StartPos) {
        return 1.0f;
    }
    return static_cast<float>(static_cast<double>(position - StartPos) /
                              static_cast<double>(FileLength - StartPos));
}

std::int16_t progressWidth(float trackWidth, float Fraction) {
    return platform::toInteger16(trackWidth * Fraction);
}

QString percentText(float Fraction) {
    const float percent = Fraction * 100.0f;
    if (percent > 100.0f) {
        return QStringLiteral("100 %");
    }
    // A Fraction of 0.125 gives 12.5, which rounds to "12 %".
    return QStringLiteral("%1 %").arg(platform::toInteger16(percent));
}

} // namespace programming
