#pragma once

#include <QColor>

namespace controls {

// The grey of the page and message pictures, and the navy of all text.
inline const QColor PageGrey{205, 205, 205};
inline const QColor Navy{0, 0, 128};

} // namespace controls
