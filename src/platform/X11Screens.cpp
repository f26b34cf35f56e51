/*
 * Steps through the connection's list of screens to the one with the given number.
 */
#include "platform/X11Screens.h"

namespace tivora::X11Screens {

xcb_screen_t* screenAt(xcb_connection_t* connection, int number) {
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < number && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    // `rem` reaches 0 when the list ends before `number`.
    return screens.rem > 0 ? screens.data : nullptr;
}

} // namespace tivora::X11Screens
