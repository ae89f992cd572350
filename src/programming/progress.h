#pragma once

#include <QString>

#include <cstdint>

namespace programming {

// The part of the code section read so far, from the load file's position after a chunk.
// A code section of no bytes counts as read whole.
float progressFraction(std::int64_t position, std::int64_t StartPos, std::int64_t FileLength);

// The width of the progress bar's fill over a track of trackWidth twips.
std::int16_t progressWidth(float trackWidth, float Fraction);

// The percentage, as "50 %"; never more than "100 %".
QString percentText(float Fraction);

} // namespace programming
