/*
 * Turns the hot-key manager's registration status into the preferences' answer: nothing, or a
 * translated reason for the shortcut row. Activating a shortcut registers it and judges the
 * result, while asking for its problem registers nothing and reads the manager's current
 * registration. Both test the key first and share one mapping, so the same refusal reads the same
 * in either case.
 */
#include "preferences/GlobalShortcutControl.h"

#include "platform/GlobalShortcutManager.h"

namespace tivora {

namespace {

QString unsupportedKey(const QString& shortcut) {
    return GlobalShortcutControl::tr("%1 cannot be used as a global shortcut: its key is not supported.",
                                     "Shortcut row error; the argument is the recorded shortcut")
        .arg(shortcut);
}

// Why a registration with `status` leaves `shortcut` without its hot key; nothing when it does not.
std::optional<QString> refusal(GlobalShortcutManager::Status status, const QString& shortcut) {
    switch (status) {
    case GlobalShortcutManager::Status::registered:
    case GlobalShortcutManager::Status::unavailable:
    // These three statuses count as no refusal, so in a session without global hot keys
    // `saveSettings` still goes on to store the shortcut.
    case GlobalShortcutManager::Status::none:
        return std::nullopt;
    case GlobalShortcutManager::Status::inUse:
        return GlobalShortcutControl::tr("%1 is in use by another program.",
                                         "Shortcut row error; the argument is the recorded shortcut")
            .arg(shortcut);
    case GlobalShortcutManager::Status::failed:
        // Leaves the switch for the general sentence below, which thus also covers any value the
        // cases do not name.
        break;
    }
    return GlobalShortcutControl::tr("%1 cannot be used on this keyboard.",
                                     "Shortcut row error; the argument is the recorded shortcut")
        .arg(shortcut);
}

} // namespace

GlobalShortcutControl::GlobalShortcutControl(GlobalShortcutManager& manager)
    : m_manager(manager) {}

bool GlobalShortcutControl::knowsKeyOf(const QString& shortcut) {
    return GlobalShortcutManager::knowsKey(shortcut);
}

std::optional<QString> GlobalShortcutControl::activate(const QString& shortcut) {
    if (!knowsKeyOf(shortcut)) {
        return unsupportedKey(shortcut);
    }
    return refusal(m_manager.registerHotKey(shortcut).status, shortcut);
}

std::optional<QString> GlobalShortcutControl::problem(const QString& shortcut) const {
    if (!knowsKeyOf(shortcut)) {
        return unsupportedKey(shortcut);
    }
    // Only what the manager says of this very shortcut; another one's outcome is not this row's.
    const GlobalShortcutManager::Registration& registration = m_manager.registration();
    // If "⌃⌥S" was refused and the row now asks about "⇧⌘F5", the answer is nothing.
    if (registration.requested != shortcut) {
        return std::nullopt;
    }
    return refusal(registration.status, shortcut);
}

// No count is kept here: the view model calls this only when its recording state flips, or on
// destruction while recording, so suspend and resume alternate.
void GlobalShortcutControl::setSuspended(bool suspended) {
    if (suspended) {
        m_manager.suspend();
    } else {
        m_manager.resume();
    }
}

} // namespace tivora
