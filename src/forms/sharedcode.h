#pragma once

namespace forms {

// The Left and Top that centre a child window of ChildWidth x ChildHeight on a
// parent's rectangle, each half difference rounded to a whole twip with halves
// to even. Writes only ChildLeft, then ChildTop. Throws platform::Error
// (overflow) when a half does not fit a 16-bit whole number.
void CenterPosition(float &ParentLeft, float &ParentTop, float &ParentWidth, float &ParentHeight,
                    float &ChildLeft, float &ChildTop, float &ChildWidth, float &ChildHeight);

} // namespace forms
