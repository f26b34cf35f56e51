/*
 * Picks the X11 source when asked for and reachable, and otherwise the colourless one, so callers
 * never get null.
 */
#include "platform/TrayHostColors.h"

#include "platform/X11TrayHostColors.h"

namespace tivora {

std::unique_ptr<TrayHostColors> TrayHostColors::create(bool onX11, QObject* parent) {
    std::unique_ptr<TrayHostColors> colors;
    if (onX11) {
        colors = X11TrayHostColors::connect({}, parent);
    }
    if (!colors) {
        colors = std::make_unique<NullTrayHostColors>(parent);
    }
    return colors;
}

} // namespace tivora
