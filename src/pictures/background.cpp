/*
 * Builds the page background on the first call as a plain PageGrey image, then returns that same
 * image.
 */
#include "pictures/background.h"

#include "controls/colors.h"

namespace pictures {

const QImage &pageBackground() {
    static const QImage picture = [] {
        QImage image(485, 361, QImage::Format_RGB32);
        image.fill(controls::PageGrey);
        return image;
    }();
    return picture;
}

} // namespace pictures
