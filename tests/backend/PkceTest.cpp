/*
 * Checks the PKCE helpers against the standard's worked example, fixed short inputs and 50 rounds
 * of fresh values, covering the text encoding, the derivation of the challenge and uniqueness.
 */
#include "backend/Pkce.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <set>

namespace tivora {
namespace {

// RFC 7636, appendix B.
TEST(PkceTest, MatchesTheRfcExample) {
    const unsigned char octets[] = {116, 24,  223, 180, 151, 153, 224, 37,  79,  250, 96,
                                    125, 216, 173, 187, 186, 22,  212, 37,  77,  105, 214,
                                    191, 240, 91,  88,  5,   88,  83,  132, 141, 121};
    const QByteArray bytes(reinterpret_cast<const char*>(octets), sizeof(octets));
    EXPECT_EQ(Pkce::base64Url(bytes), QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"));
    EXPECT_EQ(Pkce::challenge(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
              QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
}

// The five bytes split into fbffbf, which gives "-_-_", and fbff, which gives "-_8"; standard
// base64 would end the latter with one "=".
TEST(PkceTest, Base64UrlReplacesTheUnsafeCharactersAndDropsPadding) {
    // 0xfb 0xff 0xbf encodes as "+/+/" in standard base64; one byte would need "==".
    EXPECT_EQ(Pkce::base64Url(QByteArray::fromHex("fbffbffbff")), QStringLiteral("-_-_-_8"));
    EXPECT_EQ(Pkce::base64Url(QByteArray("a")), QStringLiteral("YQ"));
}

TEST(PkceTest, FreshValuesAreUnpaddedBase64UrlOf32RandomBytes) {
    // 32 bytes are 256 bits, and at 6 bits a character they need 43 characters, the last one
    // partly filled.
    const QRegularExpression alphabet(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
    std::set<QString> seen;
    for (int round = 0; round < 50; ++round) {
        const QString verifier = Pkce::makeVerifier();
        const QString state = Pkce::makeState();
        const QString challenge = Pkce::challenge(verifier);
        for (const QString& value : {verifier, state, challenge}) {
            EXPECT_TRUE(alphabet.match(value).hasMatch()) << value.toStdString();
        }
        EXPECT_EQ(QByteArray::fromBase64(verifier.toLatin1(), QByteArray::Base64UrlEncoding).size(), 32);
        // The hash covers the verifier's 43 characters as text, not the 32 bytes they decode to.
        EXPECT_EQ(challenge,
                  Pkce::base64Url(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)));
        // Verifiers and states share one set, so a state that repeats an earlier verifier fails as
        // well.
        EXPECT_TRUE(seen.insert(verifier).second);
        EXPECT_TRUE(seen.insert(state).second);
    }
}

} // namespace
} // namespace tivora
