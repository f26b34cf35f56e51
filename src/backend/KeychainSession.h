#pragma once

#include "backend/SessionInfo.h"
#include "models/Expected.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// The one place where the session outlives the process: a Secret Service item (through QtKeychain)
// holding the session record as JSON. The functions follow the calling convention described in
// Backend.h: asynchronous, work on the main thread, completion in the context's thread.
namespace tivora::Backend {

inline constexpr const char* defaultKeychainService = "com.kelmo.Tivora.session";
inline constexpr const char* keychainKey = "session";

// A secret-store failure other than "no such item": no Secret Service, a locked store, access denied.
// Callers keep the stored item when they get one of these; it may hold a perfectly valid session.
struct KeychainError {
    enum class Kind { unavailable, accessDenied, other };

    Kind kind = Kind::other;
    // The secret store's own message, for the log; it never contains the secret.
    QString message;
};

// The service name of the item; "com.kelmo.Tivora.session" unless changed (tests use their own names so
// that parallel test processes sharing one keyring never meet).
QString keychainService();
void setKeychainService(const QString& service);

using SaveCompletion = std::function<void(Expected<void, KeychainError>)>;
using LoadCompletion = std::function<void(Expected<std::optional<SessionInfo>, KeychainError>)>;
using DeleteCompletion = std::function<void(Expected<void, KeychainError>)>;

// Replaces the stored session: deletes any item, then adds the new one. When the add fails after the
// delete, no session is stored.
void saveSession(const SessionInfo& session, QObject* context, SaveCompletion done);

// The stored session; none when there is no item or the item does not hold a strict session record.
// Any other failure is an error, so that "no session" never stands for "could not look".
void loadSession(QObject* context, LoadCompletion done);

// Removes the item; a missing item counts as removed.
void deleteSession(QObject* context, DeleteCompletion done);

} // namespace tivora::Backend
