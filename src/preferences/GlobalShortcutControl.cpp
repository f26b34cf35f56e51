#include "preferences/GlobalShortcutControl.h"

#include "platform/GlobalShortcutManager.h"

#include <QCoreApplication>

namespace tivora {

namespace {

QString tr(const char* text, const char* comment) {
    return QCoreApplication::translate("tivora::GlobalShortcutControl", text, comment);
}

const QString modifierGlyphs = QStringLiteral("⌃⌥⇧⌘");

} // namespace

GlobalShortcutControl::GlobalShortcutControl(GlobalShortcutManager& manager)
    : m_manager(manager) {}

bool GlobalShortcutControl::knowsKeyOf(const QString& shortcut) {
    QString name;
    for (const QChar c : shortcut) {
        if (!modifierGlyphs.contains(c)) {
            name += c;
        }
    }
    name = name.toUpper();
    // The manager answers the S key's code for a name it does not know; S itself has that code too.
    return name == QLatin1String("S") ||
           GlobalShortcutManager::keyCode(name) != GlobalShortcutManager::keyCode(QStringLiteral("S"));
}

std::optional<QString> GlobalShortcutControl::activate(const QString& shortcut) {
    if (!knowsKeyOf(shortcut)) {
        return tr("%1 cannot be used as a global shortcut: its key is not supported.",
                  "Shortcut row error; the argument is the recorded shortcut")
            .arg(shortcut);
    }
    const GlobalShortcutManager::Registration registration = m_manager.registerHotKey(shortcut);
    switch (registration.status) {
    case GlobalShortcutManager::Status::registered:
    case GlobalShortcutManager::Status::unavailable:
    case GlobalShortcutManager::Status::none:
        return std::nullopt;
    case GlobalShortcutManager::Status::inUse:
        return tr("%1 is in use by another program.",
                  "Shortcut row error; the argument is the recorded shortcut")
            .arg(shortcut);
    case GlobalShortcutManager::Status::failed:
        break;
    }
    return tr("%1 cannot be used on this keyboard.",
              "Shortcut row error; the argument is the recorded shortcut")
        .arg(shortcut);
}

void GlobalShortcutControl::setSuspended(bool suspended) {
    if (suspended) {
        m_manager.suspend();
    } else {
        m_manager.resume();
    }
}

} // namespace tivora
