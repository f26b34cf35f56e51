#pragma once

#include "models/Expected.h"

#include <QByteArray>
#include <QString>

namespace tivora::Backend {

// The signed-in session: the body of the session answer and, in the same JSON shape, what the keychain
// keeps. The token is a secret: never log it or show it.
struct SessionInfo {
    QString token;
    QString email;
    // End of validity, RFC 3339 with fractional seconds; kept as text and parsed only by the expiry check.
    QString expires;
    // Whether the user may see purchase prices.
    bool cost = false;

    // Reads the JSON object strictly: "token", "email" and "expires" must be strings and "cost" a JSON
    // boolean; other members are ignored. The error is a localized text that never quotes the input.
    static Expected<SessionInfo, QString> fromJson(const QByteArray& json);
    // Compact JSON with exactly the four members.
    QByteArray toJson() const;

    bool operator==(const SessionInfo& other) const = default;
};

} // namespace tivora::Backend
