/*
 * Checks how the authorization code is read out of the callback address that ends a sign-in. Each
 * row of a table pairs an address with the outcome expected of it, and one parameterized test
 * parses the address, hands it over with the fixed state and compares the answer. A row either
 * yields a code or fails with badCallback, so a new rule about the query needs only a new row.
 */
#include "backend/SignInCallback.h"

#include <gtest/gtest.h>
#include <optional>

namespace tivora {
namespace {

// Holds letters of both cases, so the row with xY9_AbC-def shows that the state is compared case
// by case.
const QString kState = QStringLiteral("Xy9_aBc-DEF");

struct CallbackCase {
    const char* name;
    const char* url;
    std::optional<QString> code; // none: badCallback
};

class SignInCallbackTest : public ::testing::TestWithParam<CallbackCase> {};

TEST_P(SignInCallbackTest, ReadsTheCodeOnlyForTheMatchingState) {
    const CallbackCase& c = GetParam();
    // In the row percentEncoded, a%2Fb%3D%26c+d comes out as a/b=&c+d: the query is split before
    // its escapes are decoded, and a plus stays a plus.
    const auto result = SignInCallback::authorizationCode(QUrl(QString::fromUtf8(c.url)), kState);
    if (c.code) {
        // Stops here on a failure, since the next line may only dereference a result that holds a
        // code.
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, *c.code);
    } else {
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().kind(), SignInError::Kind::badCallback);
    }
}

// The lambda at the end turns each row's name into a test name, so names must be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Queries, SignInCallbackTest,
    ::testing::Values(
        CallbackCase{"plain", "tivoraapp://auth?code=abc&state=Xy9_aBc-DEF", QStringLiteral("abc")},
        CallbackCase{"stateFirst", "tivoraapp://auth?state=Xy9_aBc-DEF&code=abc", QStringLiteral("abc")},
        CallbackCase{"stateCaseFlipped", "tivoraapp://auth?code=abc&state=xY9_AbC-def", std::nullopt},
        CallbackCase{"stateMissing", "tivoraapp://auth?code=abc", std::nullopt},
        CallbackCase{"stateWithoutValue", "tivoraapp://auth?code=abc&state", std::nullopt},
        CallbackCase{"stateEmpty", "tivoraapp://auth?code=abc&state=", std::nullopt},
        CallbackCase{"codeMissing", "tivoraapp://auth?state=Xy9_aBc-DEF", std::nullopt},
        CallbackCase{"codeWithoutEquals", "tivoraapp://auth?code&state=Xy9_aBc-DEF", std::nullopt},
        CallbackCase{"codeEmpty", "tivoraapp://auth?code=&state=Xy9_aBc-DEF", QStringLiteral("")},
        CallbackCase{"repeatedStateFirstWins", "tivoraapp://auth?state=Xy9_aBc-DEF&state=other&code=abc",
                     QStringLiteral("abc")},
        CallbackCase{"repeatedStateFirstWrong", "tivoraapp://auth?state=other&state=Xy9_aBc-DEF&code=abc",
                     std::nullopt},
        CallbackCase{"repeatedCodeFirstWins", "tivoraapp://auth?code=one&code=two&state=Xy9_aBc-DEF",
                     QStringLiteral("one")},
        CallbackCase{"repeatedCodeFirstWithoutValue", "tivoraapp://auth?code&code=two&state=Xy9_aBc-DEF",
                     std::nullopt},
        CallbackCase{"percentEncoded", "tivoraapp://auth?code=a%2Fb%3D%26c+d&st%61te=Xy9_aBc-DEF",
                     QStringLiteral("a/b=&c+d")},
        CallbackCase{"noQuery", "tivoraapp://auth", std::nullopt},
        CallbackCase{"emptyQuery", "tivoraapp://auth?", std::nullopt},
        CallbackCase{"stateInFragmentOnly", "tivoraapp://auth?code=abc#state=Xy9_aBc-DEF", std::nullopt}),
    [](const ::testing::TestParamInfo<CallbackCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tivora
