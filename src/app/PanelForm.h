#pragma once

#include <QSize>

namespace tivora {

// One form of the panel and how it fits the room a screen leaves it under the tray icon. The panel has
// a resizable form (the signed-in content: the user's size, never below its minimum while the screen
// has room) and fixed forms (sign-in 500 × 550, the overlays 500 × 850). On a screen shorter than a
// form the panel takes the room there is, at the form's width. A fixed form's content follows the
// panel down to its least height (the overlays scroll their own lists, so they lay out lower than 850);
// on a screen shorter still the content keeps that height and the panel scrolls it.
// What the user chose stays the user's size: a fit never changes it.
struct PanelForm {
    bool resizable = true;
    // Fixed: the form's size. Resizable: the user's size.
    QSize size;
    // Resizable: the least size the user may give it. Fixed: the least size its content lays out in.
    QSize minimum;

    static PanelForm fixed(const QSize& size) { return {false, size, size}; }
    static PanelForm fixed(const QSize& size, const QSize& least) { return {false, size, least}; }
    static PanelForm userSized(const QSize& size, const QSize& minimum) { return {true, size, minimum}; }

    struct Fit {
        QSize window;        // the panel's size
        QSize windowMinimum; // the limits the user's resizing keeps within
        QSize windowMaximum;
        QSize content; // the least size of the content; more than the window: it scrolls
        bool scrolls = false;
    };

    // The fit into `room`; `scrollBarWidth` is added to a fixed form whose content must scroll (the room
    // is shorter than its least height), where the room allows, so that the content keeps its width
    // beside the scroll bar.
    Fit fitInto(const QSize& room, int scrollBarWidth) const;
};

} // namespace tivora
