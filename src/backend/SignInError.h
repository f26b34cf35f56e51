#pragma once

#include <QString>

namespace tivora {

// Why a sign-in did not complete. `Cancelled` and `BadCallback` are the sign-in's own errors; the
// others carry the description of an error that came from the web sheet or from the code exchange,
// which reaches the sign-in view unchanged.
class SignInError {
public:
    enum class Kind {
        Cancelled,   // the user closed the sheet, or a newer sign-in replaced this one
        BadCallback, // the sheet could not start, or its answer had no matching state or no code
        Sheet,       // the web sheet failed (page could not be shown)
        Exchange,    // the code exchange failed (backend status, undecodable answer, network)
    };

    static SignInError cancelled() { return SignInError(Kind::Cancelled, {}); }
    static SignInError badCallback() { return SignInError(Kind::BadCallback, {}); }
    static SignInError sheet(const QString& description) { return SignInError(Kind::Sheet, description); }
    static SignInError exchange(const QString& description) {
        return SignInError(Kind::Exchange, description);
    }

    Kind kind() const { return m_kind; }
    // The text the sign-in view shows after "Sign-in failed: ".
    QString localizedDescription() const;

    bool operator==(const SignInError&) const = default;

private:
    SignInError(Kind kind, QString description)
        : m_kind(kind)
        , m_description(std::move(description)) {}

    Kind m_kind;
    QString m_description;
};

} // namespace tivora
