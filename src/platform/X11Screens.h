#pragma once

#include <xcb/xcb.h>

namespace tivora::X11Screens {

// The screen numbered `number` of the display `connection` is connected to (the number xcb_connect
// reports for $DISPLAY); null when the display has no such screen.
xcb_screen_t* screenAt(xcb_connection_t* connection, int number);

} // namespace tivora::X11Screens
