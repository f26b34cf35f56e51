/*
 * Holds key combinations as passive grabs on the root window and turns their key events into
 * `activated`. `grab` works out a keysym, modifier mask, key codes and lock variants, sends the
 * requests and records the accepted result in `m_grabs`; the native event filter then matches
 * incoming key events against that list. The key symbols and the Num Lock mask have to be read
 * before a grab is built, and both are renewed when the keyboard mapping changes. The list also
 * decides which server grabs may be dropped, since two entries can share one.
 */
#include "platform/X11GlobalShortcut.h"

#include "platform/Log.h"
#include "platform/X11KeyMap.h"

#include <QCoreApplication>
#include <X11/keysym.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace tivora {

namespace {

constexpr quint8 badAccess = 10;
constexpr quint8 xkbNewKeyboardNotify = 0;
constexpr quint8 xkbMapNotify = 1;
// Modifier state bits of the eight modifiers; the pointer button bits above them play no part.
constexpr quint16 modifierBits = 0x00ff;

} // namespace

// Without a usable connection nothing is set up: no symbols, no event filter, and `grab` answers
// unavailable.
X11GlobalShortcut::X11GlobalShortcut(xcb_connection_t* connection, quint32 root, QObject* parent)
    : GlobalShortcut(parent)
    , m_connection(connection)
    , m_root(root) {
    if (!isAvailable()) {
        return;
    }
    if (m_root == 0) {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    // Allocated before `readNumLockMask`, which looks up the Num Lock key codes in these symbols.
    m_keySymbols = xcb_key_symbols_alloc(m_connection);
    readNumLockMask();
    // The toolkit follows keyboard changes through XKB; a client that listens to XKB map events may no
    // longer receive the core MappingNotify, so both are watched.
    const char xkbName[] = "XKEYBOARD";
    // The array's size counts its closing null, which is not part of the name: 10 bytes give a
    // length of 9.
    const xcb_query_extension_cookie_t cookie =
        xcb_query_extension(m_connection, sizeof(xkbName) - 1, xkbName);
    if (xcb_query_extension_reply_t* reply = xcb_query_extension_reply(m_connection, cookie, nullptr)) {
        if (reply->present) {
            // Stays 0 without the extension, and `handleEvent` then looks for no XKB events.
            m_xkbFirstEvent = reply->first_event;
        }
        std::free(reply);
    }
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11GlobalShortcut::~X11GlobalShortcut() {
    if (m_connection == nullptr) {
        return;
    }
    // The application object may already be gone when this runs; there is then no filter to
    // remove.
    if (auto* app = QCoreApplication::instance()) {
        app->removeNativeEventFilter(this);
    }
    if (!xcb_connection_has_error(m_connection)) {
        // With `m_grabs` empty, `isHeldElsewhere` finds no other owner, so a key shared by two
        // entries is ungrabbed too.
        std::vector<KeyGrab> grabs = std::move(m_grabs);
        m_grabs.clear();
        for (const KeyGrab& grab : grabs) {
            ungrabKeys(grab);
        }
        xcb_flush(m_connection);
    }
    if (m_keySymbols) {
        xcb_key_symbols_free(m_keySymbols);
    }
}

bool X11GlobalShortcut::isAvailable() const {
    return m_connection != nullptr && !xcb_connection_has_error(m_connection);
}

// The entry joins `m_grabs` only after the server has accepted every key code and lock variant, so
// a refused combination leaves the list as it was.
GlobalShortcut::GrabResult X11GlobalShortcut::grab(const HotKeyCombination& combination) {
    if (!isAvailable()) {
        return GrabResult::unavailable;
    }
    const std::optional<quint32> keySym = X11KeyMap::keySym(combination.keyCode);
    if (!keySym) {
        return GrabResult::unknownKey;
    }
    KeyGrab grab;
    grab.combination = combination;
    grab.keySym = *keySym;
    grab.modifiers = X11KeyMap::modifiers(combination.modifiers);
    grab.keyCodes = keyCodesOf(grab.keySym);
    grab.variants = lockVariants();
    // The key table may know a keysym that the present keyboard has on no key.
    if (grab.keyCodes.empty()) {
        return GrabResult::unknownKey;
    }
    const GrabResult result = grabKeys(grab);
    if (result != GrabResult::grabbed) {
        return result;
    }
    const auto existing = std::find_if(m_grabs.begin(), m_grabs.end(),
                                       [&](const KeyGrab& held) { return held.combination == combination; });
    if (existing != m_grabs.end()) {
        // Grabbed again: the server has replaced our own grab; keep the press state of the old entry.
        grab.held = existing->held;
        grab.hasReleased = existing->hasReleased;
        grab.releaseTime = existing->releaseTime;
        *existing = std::move(grab);
    } else {
        m_grabs.push_back(std::move(grab));
    }
    return GrabResult::grabbed;
}

void X11GlobalShortcut::release(const HotKeyCombination& combination) {
    const auto it = std::find_if(m_grabs.begin(), m_grabs.end(),
                                 [&](const KeyGrab& held) { return held.combination == combination; });
    if (it == m_grabs.end()) {
        return;
    }
    // Taken off the list first, so that `ungrabKeys` meets only the other entries when it asks
    // whether a key is still needed. On a broken connection only the list changes.
    const KeyGrab grab = std::move(*it);
    m_grabs.erase(it);
    if (isAvailable()) {
        ungrabKeys(grab);
        xcb_flush(m_connection);
    }
}

bool X11GlobalShortcut::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || message == nullptr) {
        return false;
    }
    return handleEvent(message);
}

bool X11GlobalShortcut::handleEvent(const void* message) {
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit flags an event sent with SendEvent; the lower seven hold the type.
    const quint8 type = event->response_type & 0x7f;
    if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
        // xcb gives press and release events the same layout, so one cast serves both.
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
        if (key->event != m_root) {
            // Typing in one of our own windows: not a grabbed key.
            return false;
        }
        const bool press = type == XCB_KEY_PRESS;
        KeyGrab* grab = grabFor(key->detail, key->state, press);
        if (grab == nullptr) {
            return false;
        }
        if (!press) {
            grab->held = false;
            grab->hasReleased = true;
            grab->releaseTime = key->time;
            return true;
        }
        // A further press without a release between, as detectable auto-repeat produces, is
        // consumed without activating again.
        if (grab->held) {
            return true;
        }
        // Set for a repeated press as well, because `grabFor` finds the entry of the next release
        // by `held` alone.
        grab->held = true;
        // Auto-repeat: the release just before carries the same timestamp as this press.
        if (grab->hasReleased && key->time - grab->releaseTime <= 1) {
            // After a release at time 5000, a press at 5000 or 5001 ends here, while one at 5120
            // goes on to activate. The unsigned difference also holds when the server's clock
            // wraps.
            return true;
        }
        // Copied because a slot may call `grab` or `release`, which can move or erase the entry
        // that `grab` points to.
        const HotKeyCombination combination = grab->combination;
        Q_EMIT activated(combination);
        return true;
    }
    if (type == XCB_MAPPING_NOTIFY) {
        auto* mapping = const_cast<xcb_mapping_notify_event_t*>(
            reinterpret_cast<const xcb_mapping_notify_event_t*>(event));
        if (mapping->request == XCB_MAPPING_KEYBOARD || mapping->request == XCB_MAPPING_MODIFIER) {
            // The cached symbols have to be current before the new key codes are looked up in
            // them. Pointer mapping changes do not get here, as they leave the keys alone.
            xcb_refresh_keyboard_mapping(m_keySymbols, mapping);
            regrabAfterMappingChange();
        }
        return false;
    }
    if (m_xkbFirstEvent != 0 && event->response_type == m_xkbFirstEvent) {
        // XKB events carry their kind in the second byte.
        const quint8 xkbType = reinterpret_cast<const quint8*>(event)[1];
        if (xkbType == xkbNewKeyboardNotify || xkbType == xkbMapNotify) {
            // The refresh call above takes a core mapping event, which an XKB event is not, so the
            // symbols are built anew.
            xcb_key_symbols_free(m_keySymbols);
            m_keySymbols = xcb_key_symbols_alloc(m_connection);
            regrabAfterMappingChange();
        }
    }
    return false;
}

// Workaround: an X11 key grab matches the modifier state exactly, so a combination is grabbed once more
// for each state of Caps Lock and Num Lock, or it would not fire while either is on.
std::vector<quint16> X11GlobalShortcut::lockVariants() const {
    // With Num Lock on 0x10 the variants are 0, 0x02, 0x10 and 0x12; with no Num Lock bit only the
    // first two. A Num Lock mask equal to Lock would merely repeat them.
    std::vector<quint16> variants{0, X11KeyMap::lock};
    if (m_numLockMask != 0 && m_numLockMask != X11KeyMap::lock) {
        variants.push_back(m_numLockMask);
        variants.push_back(m_numLockMask | X11KeyMap::lock);
    }
    return variants;
}

std::vector<quint8> X11GlobalShortcut::keyCodesOf(quint32 keySym) const {
    std::vector<quint8> keyCodes;
    // The list is allocated for the caller and ends with XCB_NO_SYMBOL; null means that no key
    // carries the keysym, and the result is then empty.
    if (xcb_keycode_t* codes = xcb_key_symbols_get_keycode(m_keySymbols, keySym)) {
        for (const xcb_keycode_t* code = codes; *code != XCB_NO_SYMBOL; ++code) {
            if (std::find(keyCodes.begin(), keyCodes.end(), *code) == keyCodes.end()) {
                keyCodes.push_back(*code);
            }
        }
        std::free(codes);
    }
    return keyCodes;
}

// Sends the whole batch before reading the first answer, so the requests do not each wait for a
// round trip. Two key codes with four variants make eight grabs.
GlobalShortcut::GrabResult X11GlobalShortcut::grabKeys(const KeyGrab& grab) {
    struct Request {
        quint8 keyCode;
        quint16 modifiers;
        xcb_void_cookie_t cookie;
    };
    std::vector<Request> requests;
    for (const quint8 keyCode : grab.keyCodes) {
        for (const quint16 variant : grab.variants) {
            const quint16 modifiers = grab.modifiers | variant;
            // Events of a grabbed key always go to the root window, never to one of our windows, so
            // the toolkit does not also deliver the combination to the focused widget.
            requests.push_back({keyCode, modifiers,
                                xcb_grab_key_checked(m_connection, 0, m_root, modifiers, keyCode,
                                                     XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)});
        }
    }
    GrabResult result = GrabResult::grabbed;
    std::vector<const Request*> done;
    for (const Request& request : requests) {
        if (xcb_generic_error_t* error = xcb_request_check(m_connection, request.cookie)) {
            // In use outranks failed: BadAccess replaces an earlier error of another kind, but no
            // other error replaces BadAccess.
            if (result == GrabResult::grabbed || error->error_code == badAccess) {
                result = error->error_code == badAccess ? GrabResult::inUse : GrabResult::failed;
            }
            std::free(error);
        } else {
            // The pointers stay valid because `requests` no longer grows.
            done.push_back(&request);
        }
    }
    if (result != GrabResult::grabbed) {
        // All or nothing: the variants that did succeed would otherwise take the key half-way.
        for (const Request* request : done) {
            // An entry already in the list may cover the same key and mask, for example when its
            // combination is grabbed a second time; undoing this attempt must not take that grab
            // away.
            if (!isHeldElsewhere(request->keyCode, request->modifiers, nullptr)) {
                xcb_ungrab_key(m_connection, request->keyCode, m_root, request->modifiers);
            }
        }
    }
    xcb_flush(m_connection);
    return result;
}

// Works from the key codes and variants stored in the entry, not from the current mapping, so it
// undoes exactly what was grabbed. Flushing is left to the caller.
void X11GlobalShortcut::ungrabKeys(const KeyGrab& grab) {
    for (const quint8 keyCode : grab.keyCodes) {
        for (const quint16 variant : grab.variants) {
            const quint16 modifiers = grab.modifiers | variant;
            if (!isHeldElsewhere(keyCode, modifiers, &grab)) {
                xcb_ungrab_key(m_connection, keyCode, m_root, modifiers);
            }
        }
    }
}

// Compares key codes and final masks rather than combinations, because two keysyms can sit on one
// key code and then share a server grab. `except` is matched by address, so it has an effect only
// when it points into `m_grabs`.
bool X11GlobalShortcut::isHeldElsewhere(quint8 keyCode, quint16 modifiers, const KeyGrab* except) const {
    for (const KeyGrab& grab : m_grabs) {
        if (&grab == except) {
            continue;
        }
        const bool hasKey =
            std::find(grab.keyCodes.begin(), grab.keyCodes.end(), keyCode) != grab.keyCodes.end();
        if (!hasKey) {
            continue;
        }
        for (const quint16 variant : grab.variants) {
            if ((grab.modifiers | variant) == modifiers) {
                return true;
            }
        }
    }
    return false;
}

// Leaves the mask at 0 when no key carries Num Lock or the server gives no reply; `lockVariants`
// then covers Caps Lock alone.
void X11GlobalShortcut::readNumLockMask() {
    m_numLockMask = 0;
    std::vector<quint8> numLockCodes = keyCodesOf(XK_Num_Lock);
    if (numLockCodes.empty()) {
        return;
    }
    const xcb_get_modifier_mapping_cookie_t cookie = xcb_get_modifier_mapping(m_connection);
    xcb_get_modifier_mapping_reply_t* reply = xcb_get_modifier_mapping_reply(m_connection, cookie, nullptr);
    if (reply == nullptr) {
        return;
    }
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
    const int perModifier = reply->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8 && m_numLockMask == 0; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            // The reply holds eight rows of `perModifier` codes, one row for each modifier bit,
            // with 0 in unused places. With four codes to a row, a match at index 16 to 19 is
            // modifier 4 and gives 1 << 4 = 0x10.
            const xcb_keycode_t code = codes[modifier * perModifier + i];
            if (code != 0 &&
                std::find(numLockCodes.begin(), numLockCodes.end(), code) != numLockCodes.end()) {
                m_numLockMask = quint16(1u << modifier);
                break;
            }
        }
    }
    std::free(reply);
}

void X11GlobalShortcut::regrabAfterMappingChange() {
    if (!isAvailable()) {
        return;
    }
    // All old grabs go before the first new one is made; ungrabbing entry by entry could remove a
    // key that an earlier entry had just taken under the new mapping. The empty list lets shared
    // keys go as well.
    std::vector<KeyGrab> grabs = std::move(m_grabs);
    m_grabs.clear();
    for (const KeyGrab& grab : grabs) {
        ungrabKeys(grab);
    }
    readNumLockMask();
    for (KeyGrab& grab : grabs) {
        grab.keyCodes = keyCodesOf(grab.keySym);
        grab.variants = lockVariants();
        const GrabResult result = grab.keyCodes.empty() ? GrabResult::unknownKey : grabKeys(grab);
        if (result != GrabResult::grabbed) {
            Log::write("Error registering hot key again after a keyboard change: key code %1, modifiers %2",
                       grab.combination.keyCode, grab.combination.modifiers);
            // Kept without keys, so that the next keyboard change tries again.
            grab.keyCodes.clear();
        }
        // The key may have a new code by now, so its release might not be matched; a stale `held`
        // would swallow the next press.
        grab.held = false;
        m_grabs.push_back(std::move(grab));
    }
    xcb_flush(m_connection);
}

X11GlobalShortcut::KeyGrab* X11GlobalShortcut::grabFor(quint8 keyCode, quint16 state, bool press) {
    // Drops the lock bits and the pointer buttons, leaving what `KeyGrab::modifiers` stores. With
    // Num Lock on 0x10, a state of 0x17 (Control, Shift, Caps Lock, Num Lock) becomes 0x05.
    const quint16 modifiers = state & modifierBits & ~quint16(X11KeyMap::lock | m_numLockMask);
    for (KeyGrab& grab : m_grabs) {
        if (std::find(grab.keyCodes.begin(), grab.keyCodes.end(), keyCode) == grab.keyCodes.end()) {
            continue;
        }
        // A release belongs to the combination whose press is held, whatever the modifiers are by then:
        // they may be let go before the key.
        if (press ? grab.modifiers == modifiers : grab.held) {
            return &grab;
        }
    }
    return nullptr;
}

} // namespace tivora
