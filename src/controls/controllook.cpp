/*
 * Sets a control's name, its pixel geometry from twips and its bold Arial font. Its palette gets
 * navy text on grey in both the Text/Base and the ButtonText/Button roles, so text boxes, lists
 * and buttons look alike.
 */
#include "controls/controllook.h"

#include "controls/colors.h"
#include "controls/fonts.h"

#include <QPalette>
#include <QWidget>

namespace controls {

void placeControl(QWidget &control, const QString &name, const TwipsRect &place, float fontPoints) {
    control.setObjectName(name);
    control.setGeometry(place.toPixels());
    control.setFont(arialFont(fontPoints, true));
    QPalette colors = control.palette();
    colors.setColor(QPalette::Text, Navy);
    colors.setColor(QPalette::ButtonText, Navy);
    colors.setColor(QPalette::Base, PageGrey);
    colors.setColor(QPalette::Button, PageGrey);
    control.setPalette(colors);
}

} // namespace controls
