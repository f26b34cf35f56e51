#pragma once

#include "platform/GlobalShortcut.h"

#include <QtGlobal>
#include <optional>

namespace tivora {

// Translates a hot-key combination into X11 terms: the key code into a keysym (which the grab turns into
// the keyboard's key codes) and the modifier bits into the core modifier mask. Control is Control,
// option is Alt (Mod1), shift is Shift and command is Super (Mod4), the usual X11 assignment.
class X11KeyMap {
public:
    // Core protocol modifier bits.
    static constexpr quint16 shift = 0x0001;
    static constexpr quint16 lock = 0x0002;
    static constexpr quint16 control = 0x0004;
    static constexpr quint16 mod1 = 0x0008;
    static constexpr quint16 mod4 = 0x0040;

    // The keysym of a key code of the shortcut key table; none for a code the table does not have.
    static std::optional<quint32> keySym(quint32 keyCode);

    static quint16 modifiers(quint32 hotKeyModifiers);
};

} // namespace tivora
