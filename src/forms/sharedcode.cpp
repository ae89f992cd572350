/*
 * Centres a child in its parent by writing only ChildLeft and ChildTop, each offset converted by
 * toInteger16: a parent at left 0 and 6000 wide with a child 3000 wide gives ChildLeft 1500.
 */
#include "forms/sharedcode.h"

#include "platform/wholenumber.h"

namespace forms {

void CenterPosition(float &ParentLeft, float &ParentTop, float &ParentWidth, float &ParentHeight,
                    float &ChildLeft, float &ChildTop, float &ChildWidth, float &ChildHeight) {
    const float halfWidth = (ParentWidth - ChildWidth) / 2;
    ChildLeft = ParentLeft + platform::toInteger16(halfWidth);
    const float halfHeight = (ParentHeight - ChildHeight) / 2;
    ChildTop = ParentTop + platform::toInteger16(halfHeight);
}

} // namespace forms
