#pragma once

#include <QMetaType>
#include <QString>

namespace tivora {

// The signed-in user. The e-mail address is the user's identity (also the settings user id).
struct AppUser {
    QString email;
    bool seesCost = false; // may see purchase prices

    bool operator==(const AppUser&) const = default;
};

} // namespace tivora

Q_DECLARE_METATYPE(tivora::AppUser)
