#include "app/SignInSheetProcess.h"

#include <gtest/gtest.h>

namespace tivora {
namespace {

TEST(SignInSheetProcessTest, OutcomeLinesRoundTripAndNothingElseIsAnOutcome) {
    const QUrl callback(QStringLiteral("tivoraapp://auth?code=abc%2B1&state=xyz"));
    const std::optional<WebAuthResult> back =
        SignInSheetProcess::decode(SignInSheetProcess::encode(WebAuthResult::fromCallback(callback)) + '\n');
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->outcome, WebAuthResult::Outcome::callback);
    EXPECT_EQ(back->callback, callback);

    EXPECT_EQ(SignInSheetProcess::decode(SignInSheetProcess::encode(WebAuthResult::cancelled()))->outcome,
              WebAuthResult::Outcome::cancelled);

    // A failure text with line breaks stays one line.
    const QByteArray failed =
        SignInSheetProcess::encode(WebAuthResult::failed(QStringLiteral("no\nnetwork")));
    EXPECT_FALSE(failed.contains('\n'));
    EXPECT_EQ(SignInSheetProcess::decode(failed)->error, QStringLiteral("no network"));

    for (const char* noise :
         {"", "Sandboxing disabled by user.", "callback", "callback not a url", "cancelled twice"}) {
        EXPECT_FALSE(SignInSheetProcess::decode(noise).has_value()) << noise;
    }
}

// The helper names its window before the outcome, so that clicks in the sheet count as the program's.
TEST(SignInSheetProcessTest, WindowLinesRoundTripAndAreNoOutcome) {
    EXPECT_EQ(SignInSheetProcess::decodeWindow(SignInSheetProcess::encodeWindow(0x2a00007) + '\n'),
              std::optional<quint64>(0x2a00007));
    EXPECT_FALSE(SignInSheetProcess::decode(SignInSheetProcess::encodeWindow(0x2a00007)).has_value());
    for (const char* noise :
         {"", "window", "window ", "window 0", "window x12", "cancelled", "callback 12"}) {
        EXPECT_FALSE(SignInSheetProcess::decodeWindow(noise).has_value()) << noise;
    }
}

TEST(SignInSheetProcessTest, OnlyTheProgramsOwnSchemeOpensASheet) {
    SignInSheetProcess presenter;
    EXPECT_EQ(presenter.open(QUrl(QStringLiteral("http://127.0.0.1:1/auth/app")), QStringLiteral("https"),
                             [](const WebAuthResult&) {}),
              nullptr);
}

} // namespace
} // namespace tivora
