/*
 * Builds the error values that backend calls hand back and turns them into display text. Each
 * factory fills only the fields its kind uses and leaves 0, NoError or an empty string in the
 * others, so the kind decides which fields mean anything.
 */
#include "backend/BackendError.h"

#include <QCoreApplication>

namespace tivora::Backend {

BackendError::BackendError(Kind kind, int status, QNetworkReply::NetworkError error, QString message)
    : m_kind(kind)
    , m_status(status)
    , m_networkError(error)
    , m_message(std::move(message)) {}

BackendError BackendError::http(int status) {
    return BackendError(Kind::http, status, QNetworkReply::NoError, {});
}

// The status stays 0: fetchCatalog maps a 401 to this kind, while createSession reports a 401 as
// http(401).
BackendError BackendError::notSignedIn() {
    return BackendError(Kind::notSignedIn, 0, QNetworkReply::NoError, {});
}

BackendError BackendError::invalidResponse() {
    return BackendError(Kind::invalidResponse, 0, QNetworkReply::NoError, {});
}

BackendError BackendError::transport(QNetworkReply::NetworkError error, const QString& message) {
    return BackendError(Kind::transport, 0, error, message);
}

BackendError BackendError::decoding(const QString& message) {
    return BackendError(Kind::decoding, 0, QNetworkReply::NoError, message);
}

bool BackendError::isTimeout() const {
    // statusOf turns a timed-out cancellation into TimeoutError before calling transport, so this
    // one code covers it.
    return m_kind == Kind::transport && m_networkError == QNetworkReply::TimeoutError;
}

QString BackendError::description() const {
    switch (m_kind) {
    case Kind::http:
        // The number goes in after translation, so translations must keep %1; http(503) gives "The
        // server answered 503."
        return QCoreApplication::translate("Backend", "The server answered %1.", "HTTP error").arg(m_status);
    case Kind::notSignedIn:
        return QCoreApplication::translate("Backend", "You are signed out. Sign in again.", "Session ended");
    case Kind::invalidResponse:
        return QCoreApplication::translate("Backend", "The server sent an answer the app could not read.",
                                           "Bad response");
    case Kind::transport:
        if (isTimeout()) {
            // Qt reports its own transfer time-out as a cancelled operation, which would mislead users.
            return QCoreApplication::translate("Backend", "The server did not answer in time.",
                                               "Request timed out");
        }
        return m_message;
    case Kind::decoding:
        return m_message;
    }
    // Reached only when m_kind matches no case above.
    return m_message;
}

} // namespace tivora::Backend
