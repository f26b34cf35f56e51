/*
 * Turns the key code and modifier flags of a hot-key combination into the keysym and X11 mask from
 * which `X11GlobalShortcut::grab` builds its key grab. Key codes go through a fixed table,
 * modifiers through four independent bit tests; neither needs an X connection or keeps state.
 */
#include "platform/X11KeyMap.h"

#include <X11/keysym.h>
#include <array>
#include <utility>

namespace tivora {

namespace {

// Key code -> keysym, the inverse of the shortcut parser's name table. Letters map to their lower-case
// keysym, which is the one a keyboard's letter keys carry at level one.
constexpr std::array<std::pair<quint32, quint32>, 69> keySyms{{
    {0, XK_a},
    {11, XK_b},
    {8, XK_c},
    {2, XK_d},
    {14, XK_e},
    {3, XK_f},
    {5, XK_g},
    {4, XK_h},
    {34, XK_i},
    {38, XK_j},
    {40, XK_k},
    {37, XK_l},
    {46, XK_m},
    {45, XK_n},
    {31, XK_o},
    {35, XK_p},
    {12, XK_q},
    {15, XK_r},
    {1, XK_s},
    {17, XK_t},
    {32, XK_u},
    {9, XK_v},
    {13, XK_w},
    {7, XK_x},
    {16, XK_y},
    {6, XK_z},
    {18, XK_1},
    {19, XK_2},
    {20, XK_3},
    {21, XK_4},
    {23, XK_5},
    {22, XK_6},
    {26, XK_7},
    {28, XK_8},
    {25, XK_9},
    {29, XK_0},
    {27, XK_minus},
    {24, XK_equal},
    {33, XK_bracketleft},
    {30, XK_bracketright},
    {42, XK_backslash},
    {41, XK_semicolon},
    {39, XK_apostrophe},
    {43, XK_comma},
    {47, XK_period},
    {44, XK_slash},
    {50, XK_grave},
    {49, XK_space},
    {36, XK_Return},
    {48, XK_Tab},
    {51, XK_BackSpace},
    {53, XK_Escape},
    {76, XK_KP_Enter},
    {122, XK_F1},
    {120, XK_F2},
    {99, XK_F3},
    {118, XK_F4},
    {96, XK_F5},
    {97, XK_F6},
    {98, XK_F7},
    {100, XK_F8},
    {101, XK_F9},
    {109, XK_F10},
    {103, XK_F11},
    {111, XK_F12},
    {123, XK_Left},
    {124, XK_Right},
    {125, XK_Down},
    {126, XK_Up},
}};

} // namespace

// Key code 0 is an ordinary entry and gives XK_a, so 0 cannot stand for no key. A code outside the
// table, such as 10, gives an empty result, which `grab` reports as an unknown key.
std::optional<quint32> X11KeyMap::keySym(quint32 keyCode) {
    for (const auto& [code, keySym] : keySyms) {
        if (code == keyCode) {
            return keySym;
        }
    }
    return std::nullopt;
}

// Control with shift gives 0x0004 | 0x0001 = 0x0005. Flags other than the four tested are dropped,
// and the lock bits are left to `lockVariants`.
quint16 X11KeyMap::modifiers(quint32 hotKeyModifiers) {
    quint16 mask = 0;
    if (hotKeyModifiers & HotKeyCombination::controlMask) {
        mask |= control;
    }
    if (hotKeyModifiers & HotKeyCombination::optionMask) {
        mask |= mod1;
    }
    if (hotKeyModifiers & HotKeyCombination::shiftMask) {
        mask |= shift;
    }
    if (hotKeyModifiers & HotKeyCombination::commandMask) {
        mask |= mod4;
    }
    return mask;
}

} // namespace tivora
