#pragma once

namespace tivora {

// Whether a compositing manager runs on the X display, so that translucent windows are drawn blended
// with what is behind them. Without one, translucent pixels show as black, and windows with rounded
// corners need a shape mask instead.
class DesktopCompositor {
public:
    // False when there is no X display (offscreen, Wayland without X) or no compositor owns the
    // display's compositing selection.
    static bool isRunning();
};

} // namespace tivora
