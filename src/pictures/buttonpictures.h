#pragma once

#include <QImage>
#include <QString>

namespace pictures {

enum class ButtonCaption { Exit, Back, Next, Ok, Program };

// 70 x 30, PROGRAM 86 x 30: a caption on a blue pill, white when normal, dark when pressed.
// Needs a QGuiApplication for the caption font.
const QImage &buttonPicture(ButtonCaption caption, bool pressed);

// The caption as the picture shows it, e.g. "EXIT".
QString buttonText(ButtonCaption caption);

} // namespace pictures
