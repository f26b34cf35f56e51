#pragma once

#include <QNetworkReply>
#include <QString>

namespace tivora::Backend {

// Why a backend call failed. The first three kinds are the backend's own answers; `transport` carries
// the network layer's error as it came (no connection, time-out, refused redirect, TLS failure, cut-off
// body), and `decoding` says why a session answer could not be read.
class BackendError {
public:
    enum class Kind { http, notSignedIn, invalidResponse, transport, decoding };

    static BackendError http(int status);
    static BackendError notSignedIn();
    static BackendError invalidResponse();
    static BackendError transport(QNetworkReply::NetworkError error, const QString& message);
    static BackendError decoding(const QString& message);

    Kind kind() const { return m_kind; }
    // The HTTP status of an `http` error, 0 otherwise.
    int status() const { return m_status; }
    // The network error of a `transport` error, NoError otherwise.
    QNetworkReply::NetworkError networkError() const { return m_networkError; }
    bool isTimeout() const;

    // The localized text shown to users.
    QString description() const;

    bool operator==(const BackendError& other) const = default;

private:
    BackendError(Kind kind, int status, QNetworkReply::NetworkError error, QString message);

    Kind m_kind;
    int m_status = 0;
    QNetworkReply::NetworkError m_networkError = QNetworkReply::NoError;
    QString m_message;
};

} // namespace tivora::Backend
