#include "backend/BackendError.h"

#include <QCoreApplication>

namespace tivora::Backend {

BackendError::BackendError(Kind kind, int status, QNetworkReply::NetworkError error, QString message)
    : m_kind(kind)
    , m_status(status)
    , m_networkError(error)
    , m_message(std::move(message)) {}

BackendError BackendError::http(int status) {
    return BackendError(Kind::Http, status, QNetworkReply::NoError, {});
}

BackendError BackendError::notSignedIn() {
    return BackendError(Kind::NotSignedIn, 0, QNetworkReply::NoError, {});
}

BackendError BackendError::invalidResponse() {
    return BackendError(Kind::InvalidResponse, 0, QNetworkReply::NoError, {});
}

BackendError BackendError::transport(QNetworkReply::NetworkError error, const QString& message) {
    return BackendError(Kind::Transport, 0, error, message);
}

BackendError BackendError::decoding(const QString& message) {
    return BackendError(Kind::Decoding, 0, QNetworkReply::NoError, message);
}

bool BackendError::isTimeout() const {
    return m_kind == Kind::Transport && m_networkError == QNetworkReply::TimeoutError;
}

QString BackendError::description() const {
    switch (m_kind) {
    case Kind::Http:
        return QCoreApplication::translate("Backend", "The server answered %1.", "HTTP error").arg(m_status);
    case Kind::NotSignedIn:
        return QCoreApplication::translate("Backend", "You are signed out. Sign in again.", "Session ended");
    case Kind::InvalidResponse:
        return QCoreApplication::translate("Backend", "The server sent an answer the app could not read.",
                                           "Bad response");
    case Kind::Transport:
        if (isTimeout()) {
            // Qt reports its own transfer time-out as a cancelled operation, which would mislead users.
            return QCoreApplication::translate("Backend", "The server did not answer in time.",
                                               "Request timed out");
        }
        return m_message;
    case Kind::Decoding:
        return m_message;
    }
    return m_message;
}

} // namespace tivora::Backend
