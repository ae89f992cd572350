#pragma once

#include <QImage>

namespace pictures {

enum class Device { QOR4710, Corvex };

// QOR4710 175 x 175 (its box shows the left 165 columns), Corvex 168 x 168. Around the device
// the normal picture is exactly the page grey and the pressed one RGB 230; the device itself
// never takes the page grey, because the device page tells the device from its surround by it.
// Needs a QGuiApplication for the markings' font.
const QImage &devicePicture(Device device, bool pressed);

} // namespace pictures
