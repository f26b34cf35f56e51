#pragma once

#include "models/Expected.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace tivora {

class UserSettings;

// The JSON shape of a settings record. Pure functions: nothing is read from or written to storage.
class UserSettingsCodec {
public:
    // What a decoded record takes for a missing warehouse name and shortcut.
    static inline const QString decodedWarehouseName = QStringLiteral("Lund");
    static inline const QString decodedShortcut = QStringLiteral("⌃⌥S");

    // Decodes a stored record. Absent and null members take their defaults, a member of the wrong
    // JSON type or a saved search that does not decode fails the whole record, and a content scale
    // other than 0.7, 0.85 or 1.0 becomes 1.0. Unknown members are ignored. The record has no store.
    static Expected<std::unique_ptr<UserSettings>, QString> decode(const QByteArray& json);
    // The record with its members in their fixed order; fails only for a content scale that JSON
    // cannot hold (NaN, infinity).
    static Expected<QByteArray, QString> encode(const UserSettings& settings);
};

} // namespace tivora
