#pragma once

#include <QImage>

namespace pictures {

// 485 x 361, plain grey; wider than a page, so its right 20 columns lie outside it.
const QImage &pageBackground();

} // namespace pictures
