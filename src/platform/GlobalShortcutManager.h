#pragma once

#include "platform/GlobalShortcut.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace tivora {

// The global hot key: turns the shortcut text of the settings ("⌃⌥S": modifier glyphs and a key name)
// into a key combination, keeps at most one combination grabbed, and when it is pressed posts
// "togglePopover" (one of our windows has the keyboard) or "showWindowWithoutActivation" (otherwise).
//
// Callers (main thread only):
// - the application delegate registers the settings' shortcut at launch and on every settings change;
// - the preferences screen reads `registration()` (or listens to `registrationChanged`) to show that a
//   combination is in use, and calls `suspend()` while it records a shortcut, so the old combination
//   reaches the recorder instead of toggling the panel, and `resume()` when recording ends.
class GlobalShortcutManager : public QObject {
    Q_OBJECT
public:
    enum class Status {
        none,        // nothing registered yet, or unregistered
        registered,  // the combination is grabbed
        inUse,       // another program holds the combination; the previous hot key stays active
        unavailable, // no desktop connection: there is no global hot key in this session
        failed,      // the key is not on this keyboard or the grab was refused otherwise
    };
    Q_ENUM(Status)

    struct Registration {
        Status status = Status::none;
        // The text the caller asked for.
        QString requested;
        // The text whose combination is grabbed after this registration: `requested` on success; the
        // fallback for a text without a modifier; the previous hot key (or empty) on failure.
        QString active;
    };

    // What a shortcut without a modifier falls back to.
    static const QString fallbackShortcut;

    // `isApplicationWindowKey` answers whether one of this program's windows has the keyboard; it is
    // asked at the moment of the press.
    GlobalShortcutManager(std::unique_ptr<GlobalShortcut> grabber,
                          std::function<bool()> isApplicationWindowKey, QObject* parent = nullptr);
    ~GlobalShortcutManager() override;

    // Modifier glyphs anywhere in the text add their bits; every other character is part of the key
    // name, which is upper-cased and looked up with `keyCode`.
    static HotKeyCombination parseShortcut(const QString& text);
    // The key code of an (upper-case) key name; 1 (the S key) for a name the table does not know.
    static quint32 keyCode(const QString& name);
    // Whether the table knows the key name of a shortcut text (glyphs anywhere, any letter case).
    static bool knowsKey(const QString& text);

    // Makes `text` the hot key. The new combination is grabbed first and the old one released only when
    // that succeeded, so a refused combination leaves the previous hot key working. A text without a
    // modifier is never grabbed (it would swallow a typing key everywhere): `fallbackShortcut` is
    // registered in its place. Ends a suspension.
    Registration registerHotKey(const QString& text);

    // Releases the hot key; nothing is registered afterwards.
    void unregisterHotKey();

    // Releases the grab but remembers the hot key, for `resume()` to grab again.
    void suspend();
    void resume();
    bool isSuspended() const { return m_suspended; }

    // The outcome of the last registration (also after a suspension: it describes the hot key to come back).
    const Registration& registration() const { return m_registration; }

    // Posts "togglePopover" when `applicationWindowWasKey`, else "showWindowWithoutActivation".
    static void handleHotKeyNotification(bool applicationWindowWasKey);

Q_SIGNALS:
    void registrationChanged();

private:
    void onActivated(const HotKeyCombination& combination);
    void setRegistration(Registration registration);

    std::unique_ptr<GlobalShortcut> m_grabber;
    std::function<bool()> m_isApplicationWindowKey;
    std::optional<HotKeyCombination> m_grabbed;
    Registration m_registration;
    bool m_suspended = false;
};

} // namespace tivora
