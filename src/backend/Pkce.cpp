/*
 * Makes the random values of a sign-in and the hash derived from the verifier; all of them leave
 * through the same unpadded base64url encoding.
 */
#include "backend/Pkce.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <array>

namespace tivora {

QString Pkce::makeVerifier() {
    return randomValue();
}

QString Pkce::makeState() {
    return randomValue();
}

QString Pkce::challenge(const QString& verifier) {
    return base64Url(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
}

QString Pkce::base64Url(const QByteArray& bytes) {
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString Pkce::randomValue() {
    // Eight 32-bit words give 256 bits; at six bits a character that takes 43 characters, the last
    // carrying four bits.
    std::array<quint32, 8> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char*>(words.data()), sizeof(words));
    return base64Url(bytes);
}

} // namespace tivora
