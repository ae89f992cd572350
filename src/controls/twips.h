#pragma once

#include <QRect>

#include <cmath>

namespace controls {

// Window places and sizes are in twips; at 96 dots per inch a pixel is 15 of them.
inline constexpr float TwipsPerPixel = 15.0f;

inline int twipsToPixels(float twips) {
    return static_cast<int>(std::lround(twips / TwipsPerPixel));
}

inline float pixelsToTwips(float pixels) {
    return pixels * TwipsPerPixel;
}

// A control's place in twips, as a form's layout gives it.
struct TwipsRect {
    float left;
    float top;
    float width;
    float height;

    QRect toPixels() const {
        return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                     twipsToPixels(height));
    }
};

} // namespace controls
