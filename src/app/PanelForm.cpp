#include "app/PanelForm.h"

#include <QWidget>
#include <algorithm>

namespace tivora {

PanelForm::Fit PanelForm::fitInto(const QSize& room, int scrollBarWidth) const {
    Fit fit;
    if (!resizable) {
        const int height = std::min(size.height(), room.height());
        // The content takes the panel's height, but never less than it lays out in.
        const int contentHeight = std::max(height, std::min(minimum.height(), size.height()));
        fit.scrolls = contentHeight > room.height();
        const int width = size.width() + (fit.scrolls ? scrollBarWidth : 0);
        fit.window = QSize(std::min(width, room.width()), height);
        fit.windowMinimum = fit.window;
        fit.windowMaximum = fit.window;
        fit.content = QSize(size.width(), contentHeight);
        return fit;
    }
    const QSize least = minimum.boundedTo(room);
    fit.window = size.boundedTo(room).expandedTo(least);
    fit.windowMinimum = least;
    // The user's resizing (the grip, an edge, the window manager's) stops at the screen's room.
    fit.windowMaximum = room.expandedTo(least);
    fit.content = QSize(0, 0); // the content's own minimum
    fit.scrolls = minimum.height() > room.height();
    return fit;
}

} // namespace tivora
