#pragma once

#include <QtGlobal>

namespace tivora {

// Whether a window manager lists an X11 window in taskbars and pagers (_NET_WM_STATE_SKIP_TASKBAR and
// _NET_WM_STATE_SKIP_PAGER). Qt has no word for it: its tool windows are listed or not as each taskbar
// pleases.
class X11TaskbarEntry {
public:
    // Asks the window manager to leave the shown `window` out of taskbars and pagers; false without an X
    // display (offscreen, Wayland). Without a window manager nothing lists windows, and nothing changes.
    static bool leaveOut(quint64 window);
};

} // namespace tivora
