#pragma once

#include <QPalette>

namespace tivora::gallery {

// The palettes pages are rendered with: the style's standard light palette, and a dark one close to the
// dark palettes of the common desktops.
QPalette lightPalette();
QPalette darkPalette();

} // namespace tivora::gallery
