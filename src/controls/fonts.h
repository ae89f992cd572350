#pragma once

#include <QFont>

namespace controls {

// Arial at a point size, as the forms ask for it. Liberation Sans has Arial's
// metrics; sizes are set in pixels at 96 dots per inch so that text fits the
// controls whatever the screen's own setting.
QFont arialFont(float points, bool bold);

} // namespace controls
