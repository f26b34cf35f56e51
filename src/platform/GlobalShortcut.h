#pragma once

#include <QObject>
#include <QtGlobal>

namespace tivora {

// A key with its modifiers in the codes the shortcut text is parsed into: the virtual key code of the
// key table and the modifier bits below. Platform grabs translate from these.
struct HotKeyCombination {
    static constexpr quint32 controlMask = 0x1000;
    static constexpr quint32 optionMask = 0x0800;
    static constexpr quint32 shiftMask = 0x0200;
    static constexpr quint32 commandMask = 0x0100;

    quint32 keyCode = 0;
    quint32 modifiers = 0;

    friend bool operator==(const HotKeyCombination&, const HotKeyCombination&) = default;
};

// A system-wide key grab: while a combination is held, pressing it anywhere on the desktop emits
// `activated` with it, whichever application has the keyboard. Main thread only.
class GlobalShortcut : public QObject {
    Q_OBJECT
public:
    enum class GrabResult {
        grabbed,
        inUse,       // another program holds the combination
        unknownKey,  // the key code has no key on this platform or keyboard
        unavailable, // no desktop connection (offscreen, Wayland without XWayland)
        failed,      // refused for another reason
    };
    Q_ENUM(GrabResult)

    using QObject::QObject;

    // False when this grabber can never grab anything (no desktop connection).
    virtual bool isAvailable() const = 0;

    // Holds `combination` in addition to any combination already held. Grabbing a combination that is
    // already held grabs it again and succeeds. A failed grab holds nothing of the combination.
    virtual GrabResult grab(const HotKeyCombination& combination) = 0;

    // Lets go of `combination`; nothing when it is not held.
    virtual void release(const HotKeyCombination& combination) = 0;

Q_SIGNALS:
    // The user pressed a held combination. Emitted once per press: a held key's auto-repeat does not
    // emit again until the key is released. Emitted from inside the platform's event delivery, so a
    // receiver can still read the focus state of the moment of the press.
    void activated(const tivora::HotKeyCombination& combination);
};

} // namespace tivora
