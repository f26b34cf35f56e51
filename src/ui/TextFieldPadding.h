#pragma once

class QLineEdit;

namespace tivora {

// The inner padding of the panel's text fields. A style's frame puts the text 2 to 4 pixels from
// the field's edge, next to chips and buttons that pad their titles by about 8 points; the fields
// take the same padding, whatever frame the style draws.
namespace TextFieldPadding {

// The padding, in points at content scale 1.
inline constexpr int points = 8;

// Puts the text of `field` `pixels` in from its outer edge, left and right: the style's frame and
// the field's own margin count towards it. Call again when the field's font or style changes.
void apply(QLineEdit* field, int pixels);

} // namespace TextFieldPadding

} // namespace tivora
