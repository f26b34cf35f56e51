#pragma once

#include <QByteArray>
#include <QString>

namespace tivora {

// The values of an authorization-code sign-in with a proof key (S256): a random verifier that never
// leaves this process until the code exchange, its challenge for the sign-in page, and a random state
// that ties the callback to the request that opened the page. None of them may be logged.
class Pkce {
public:
    // 32 bytes of the system's secure random generator, written as unpadded base64url (43 characters).
    static QString makeVerifier();
    // Made like the verifier, from a separate draw.
    static QString makeState();
    // base64url(SHA-256(the verifier's UTF-8 bytes)), 43 characters.
    static QString challenge(const QString& verifier);
    // Standard base64 without line breaks, "+" → "-", "/" → "_", no "=" padding.
    static QString base64Url(const QByteArray& bytes);

private:
    static QString randomValue();
};

} // namespace tivora
