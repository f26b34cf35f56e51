#pragma once

#include "platform/GlobalShortcut.h"

#include <QAbstractNativeEventFilter>
#include <vector>

struct xcb_connection_t;
struct _XCBKeySymbols;

namespace tivora {

// The key grab on an X11 display. Combinations are grabbed on the root window through the application's
// own X connection, and its key events are read in a native event filter, before the toolkit sees them.
//
// X matches a passive grab's modifiers exactly, so each combination is grabbed four times: as it is,
// with CapsLock, with NumLock and with both (NumLock's modifier bit is read from the modifier map; it
// differs between keyboards). It is grabbed on every key code that carries its keysym. When the keyboard
// mapping changes, every combination is grabbed again on the new key codes. A grab that another client
// holds is refused by the server with BadAccess, which `grab` reports as in use.
//
// A held key auto-repeats: the server sends release/press pairs with one timestamp. Only the first press
// activates; the next activation needs a real release.
class X11GlobalShortcut : public GlobalShortcut, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // `connection` is the connection the application's events are read from (null: no display, every
    // grab is unavailable); `root` the window to grab on, 0 for the root of the first screen.
    explicit X11GlobalShortcut(xcb_connection_t* connection, quint32 root = 0, QObject* parent = nullptr);
    ~X11GlobalShortcut() override;

    bool isAvailable() const override;
    GrabResult grab(const HotKeyCombination& combination) override;
    void release(const HotKeyCombination& combination) override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // One event of the connection (an `xcb_generic_event_t`). True when it is a key event of a held
    // combination (the filter then keeps it from the toolkit).
    bool handleEvent(const void* message);

private:
    struct KeyGrab {
        HotKeyCombination combination;
        quint32 keySym = 0;
        quint16 modifiers = 0;
        std::vector<quint8> keyCodes;
        // The lock variants the key codes were grabbed with (NumLock's bit may move with the mapping).
        std::vector<quint16> variants;
        bool held = false;
        bool hasReleased = false;
        quint32 releaseTime = 0;
    };

    std::vector<quint16> lockVariants() const;
    std::vector<quint8> keyCodesOf(quint32 keySym) const;
    GrabResult grabKeys(const KeyGrab& grab);
    // Ungrabs the key codes of `grab` except those another entry of `m_grabs` also holds.
    void ungrabKeys(const KeyGrab& grab);
    bool isHeldElsewhere(quint8 keyCode, quint16 modifiers, const KeyGrab* except) const;
    void readNumLockMask();
    void regrabAfterMappingChange();
    KeyGrab* grabFor(quint8 keyCode, quint16 state, bool press);

    xcb_connection_t* m_connection = nullptr;
    quint32 m_root = 0;
    _XCBKeySymbols* m_keySymbols = nullptr;
    quint16 m_numLockMask = 0;
    quint8 m_xkbFirstEvent = 0;
    std::vector<KeyGrab> m_grabs;
};

} // namespace tivora
