/*
 * Builds fonts with Arial's metrics, sized in pixels at 96 dpi: 12 points gives 12 × 96 / 72 = 16
 * pixels.
 */
#include "controls/fonts.h"

#include <cmath>

namespace controls {

QFont arialFont(float points, bool bold) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(static_cast<int>(std::lround(points * 96.0f / 72.0f)));
    font.setBold(bold);
    return font;
}

} // namespace controls
