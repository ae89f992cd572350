#pragma once

#include "controls/twips.h"

#include <QString>

class QWidget;

namespace controls {

// Names and places a control of a form, with its Arial font in bold and navy
// text on the page grey, the look of every list and text box of the program.
void placeControl(QWidget &control, const QString &name, const TwipsRect &place, float fontPoints);

} // namespace controls
