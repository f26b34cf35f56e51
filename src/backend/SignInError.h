#pragma once

#include "backend/BackendError.h"

#include <QString>
#include <optional>

namespace tivora {

// Why a sign-in did not complete. `cancelled` and `badCallback` are the sign-in's own errors; the
// others carry the description of an error that came from the web sheet or from the code exchange,
// which reaches the sign-in view unchanged.
class SignInError {
public:
    enum class Kind {
        cancelled,   // the user closed the sheet, or a newer sign-in replaced this one
        badCallback, // the sheet could not start, or its answer had no matching state or no code
        sheet,       // the web sheet failed (page could not be shown)
        exchange,    // the code exchange failed (backend status, undecodable answer, network)
    };

    static SignInError cancelled() { return SignInError(Kind::cancelled, {}); }
    static SignInError badCallback() { return SignInError(Kind::badCallback, {}); }
    static SignInError sheet(const QString& description) { return SignInError(Kind::sheet, description); }
    static SignInError exchange(const Backend::BackendError& error) {
        SignInError result(Kind::exchange, error.description());
        result.m_backendError = error;
        return result;
    }

    Kind kind() const { return m_kind; }
    // The backend's error of a failed code exchange, as it came.
    const std::optional<Backend::BackendError>& backendError() const { return m_backendError; }
    // The text the sign-in view shows after "Sign-in failed: ".
    QString localizedDescription() const;

    bool operator==(const SignInError&) const = default;

private:
    SignInError(Kind kind, QString description)
        : m_kind(kind)
        , m_description(std::move(description)) {}

    Kind m_kind;
    QString m_description;
    std::optional<Backend::BackendError> m_backendError;
};

} // namespace tivora
