#pragma once

class QWidget;

namespace tivora {

// Check boxes and text fields that stay visible in a dark palette. Fusion, the style of desktops
// without a Qt theme, fills a check box or a field with the base colour (#2a2a2a on a #1e1e1e window in
// a typical dark palette) and draws its border from the window colour darkened by 40%: in the dark the
// empty box disappears and a field has no edge. The control is drawn by the application's style as
// before, from a palette raised for its box alone: a border part of the way to the text colour (and a
// check box's fill a step above the window). Light palettes are untouched.
namespace ControlContrast {

// Draws the check box indicator or the text field frame of `control` (a QCheckBox or a QLineEdit) with
// the raised palette from now on, whatever palette or application style comes later.
void apply(QWidget* control);

} // namespace ControlContrast

} // namespace tivora
