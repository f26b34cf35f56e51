#pragma once

class QAbstractButton;

namespace tivora {

// Check boxes that stay visible in a dark palette. Fusion, the style of desktops without a Qt theme,
// fills the box with the base colour (#2a2a2a on a #1e1e1e window in a typical dark palette) and
// draws its border from the window colour darkened by 40%: in the dark the empty box disappears.
// The box is drawn by the application's style as before, from a palette raised for it alone: a fill
// a step above the window and a border halfway to the text colour. Light palettes are untouched.
namespace CheckBoxContrast {

// Draws the indicator of `checkBox` (a QCheckBox) with the raised palette from now on, whatever
// palette or application style comes later.
void apply(QAbstractButton* checkBox);

} // namespace CheckBoxContrast

} // namespace tivora
