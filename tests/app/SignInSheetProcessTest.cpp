#include "app/SignInSheetProcess.h"

#include "support/AsyncWait.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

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

// The line saying that the sheet closed with the keyboard is neither an outcome nor a window.
TEST(SignInSheetProcessTest, TheKeyboardLineIsNoOutcomeAndNoWindow) {
    EXPECT_FALSE(SignInSheetProcess::decode(SignInSheetProcess::keyboardLine + '\n').has_value());
    EXPECT_FALSE(SignInSheetProcess::decodeWindow(SignInSheetProcess::keyboardLine + '\n').has_value());
}

TEST(SignInSheetProcessTest, TheSheetIsCentredInTheAreaItIsGiven) {
    const QRect area(0, 30, 1920, 1050);
    EXPECT_EQ(SignInSheetProcess::decodeArea(SignInSheetProcess::encodeArea(area)), area);
    for (const char* noise : {"", "1,2,3", "1,2,3,4,5", "a,2,3,4", "0,0,0,600"}) {
        EXPECT_FALSE(SignInSheetProcess::decodeArea(QString::fromLatin1(noise)).has_value()) << noise;
    }
    EXPECT_EQ(SignInSheetProcess::sheetGeometry(QSize(480, 640), area), QRect(720, 235, 480, 640));
    // A screen lower than the sheet: the sheet takes its height.
    EXPECT_EQ(SignInSheetProcess::sheetGeometry(QSize(480, 640), QRect(1366, 0, 1366, 600)),
              QRect(1809, 0, 480, 600));
}

TEST(SignInSheetProcessTest, OnlyTheProgramsOwnSchemeOpensASheet) {
    SignInSheetProcess presenter;
    EXPECT_EQ(presenter.open(QUrl(QStringLiteral("http://127.0.0.1:1/auth/app")), QStringLiteral("https"),
                             [](const WebAuthResult&) {}),
              nullptr);
}

// A shell script stands in for the sheet's helper: it gets the helper's arguments and prints what the
// real one would.
SignInSheetProcess::Helper helperScript(const char* script) {
    return {QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QString::fromUtf8(script), QStringLiteral("sh")}};
}

struct HelperCase {
    const char* name;
    SignInSheetProcess::Helper helper;
    std::optional<WebAuthResult::Outcome> outcome; // none: the owner closes the sheet before any outcome
    QString detail;                                // the callback's code or the failure text
    // Started with no file descriptor left, so that the process cannot even be forked.
    bool withoutDescriptors = false;
};

// Lowers the soft descriptor limit to the lowest free descriptor while it lives: no new descriptor can be
// opened.
class NoFreeDescriptors {
public:
    NoFreeDescriptors() {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        const int lowestFree = ::dup(0);
        ::close(lowestFree);
        rlimit low = m_saved;
        low.rlim_cur = static_cast<rlim_t>(lowestFree);
        setrlimit(RLIMIT_NOFILE, &low);
    }
    ~NoFreeDescriptors() { setrlimit(RLIMIT_NOFILE, &m_saved); }
    NoFreeDescriptors(const NoFreeDescriptors&) = delete;
    NoFreeDescriptors& operator=(const NoFreeDescriptors&) = delete;

private:
    rlimit m_saved{};
};

// The owner drops the session from inside its completion, as the sign-in does for every outcome. Nothing
// may touch the session after that (the sanitizer build reports it), and the completion runs once.
TEST(SignInSheetProcessTest, TheOwnerMayDropTheSessionFromItsCompletion) {
    const QString helperFailed = QStringLiteral("The sign-in page could not be shown.");
    const std::vector<HelperCase> cases{
        {"callback line, exit later",
         helperScript("printf 'callback tivoraapp://auth?code=c1&state=s\\n'; sleep 0.3"),
         WebAuthResult::Outcome::callback, QStringLiteral("c1")},
        {"callback line and exit together",
         helperScript("printf 'callback tivoraapp://auth?code=c2&state=s\\n'"),
         WebAuthResult::Outcome::callback, QStringLiteral("c2")},
        {"noise, then two outcome lines at once",
         helperScript(
             "printf 'Sandboxing disabled\\ncallback tivoraapp://auth?code=c3&state=s\\ncancelled\\n'"),
         WebAuthResult::Outcome::callback, QStringLiteral("c3")},
        {"cancelled",
         helperScript("printf 'cancelled\\n'; sleep 0.3"),
         WebAuthResult::Outcome::cancelled,
         {}},
        {"failed", helperScript("printf 'failed No network\\n'"), WebAuthResult::Outcome::failed,
         QStringLiteral("No network")},
        {"exit without a line", helperScript("exit 0"), WebAuthResult::Outcome::cancelled, {}},
        {"non-zero exit", helperScript("exit 3"), WebAuthResult::Outcome::failed, helperFailed},
        {"killed", helperScript("kill -9 $$"), WebAuthResult::Outcome::failed, helperFailed},
        {"helper missing",
         {QStringLiteral("/nonexistent/tivora-helper"), {}},
         WebAuthResult::Outcome::failed,
         helperFailed},
        {"no descriptor left to start it", helperScript("exit 0"), WebAuthResult::Outcome::failed,
         helperFailed, true},
        {"closed by the owner first", helperScript("exec sleep 30"), std::nullopt, {}},
    };
    const QUrl address(QStringLiteral("http://127.0.0.1:1/auth/app?challenge=x&state=s"));
    for (const HelperCase& c : cases) {
        SCOPED_TRACE(c.name);
        SignInSheetProcess presenter(nullptr, c.helper);
        std::unique_ptr<WebAuthSession> session;
        std::vector<WebAuthResult> results;
        QEventLoop loop;
        const auto completion = [&](const WebAuthResult& result) {
            results.push_back(result);
            session.reset();
            loop.quit();
        };
        if (c.withoutDescriptors) {
            const NoFreeDescriptors exhausted;
            session = presenter.open(address, QStringLiteral("tivoraapp"), completion);
        } else {
            session = presenter.open(address, QStringLiteral("tivoraapp"), completion);
        }
        ASSERT_NE(session, nullptr);
        EXPECT_TRUE(results.empty()) << "never from within open";

        if (!c.outcome) {
            // The helper ends with the sheet, at once, and reports nothing.
            QDeadlineTimer deadline(3000);
            session.reset();
            EXPECT_FALSE(deadline.hasExpired());
            test::spinEventLoop(std::chrono::milliseconds(200));
            EXPECT_TRUE(results.empty());
            continue;
        }
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        // Whatever the helper still sends, and its end, arrive at a session that is gone.
        test::spinEventLoop(std::chrono::milliseconds(300));
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(session, nullptr);
        EXPECT_EQ(results[0].outcome, *c.outcome);
        if (*c.outcome == WebAuthResult::Outcome::callback) {
            EXPECT_EQ(results[0].callback.query(), QStringLiteral("code=%1&state=s").arg(c.detail));
        } else if (*c.outcome == WebAuthResult::Outcome::failed) {
            EXPECT_EQ(results[0].error, c.detail);
        }
    }
}

// The helper learns where to place the sheet, and hears the owner's request to bring it forward on its
// standard input (the script answers with what it was given).
TEST(SignInSheetProcessTest, TheHelperIsToldWhereToPlaceTheSheetAndWhenToRaiseIt) {
    SignInSheetProcess presenter(
        nullptr, helperScript("read request; printf 'failed %s %s %s\\n' \"$request\" \"$3\" \"$4\""));
    std::unique_ptr<WebAuthSession> session;
    std::optional<WebAuthResult> result;
    QEventLoop loop;
    session = presenter.open(QUrl(QStringLiteral("http://127.0.0.1:1/auth/app?challenge=x&state=s")),
                             QStringLiteral("tivoraapp"), [&](const WebAuthResult& outcome) {
                                 result = outcome;
                                 session.reset();
                                 loop.quit();
                             });
    ASSERT_NE(session, nullptr);
    test::spinEventLoop(std::chrono::milliseconds(100));
    session->bringForward();
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->outcome, WebAuthResult::Outcome::failed);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(result->error,
              QStringLiteral("raise --place-in %1").arg(SignInSheetProcess::encodeArea(screen)));
}

// A sheet that closes with the keyboard says so before its outcome, and the owner hands the keyboard to
// the panel's native window as it is then (the panel may have been hidden and shown again, and Qt may have
// given it another native window, while the sheet was open). Nothing is handed to a hidden panel, and
// nothing after a sheet that closed without the keyboard.
TEST(SignInSheetProcessTest, TheKeyboardGoesBackToThePanelAsItIsWhenTheSheetCloses) {
    struct KeyboardCase {
        const char* name;
        const char* script;
        bool panelShown;
        bool handedBack;
    };
    const std::vector<KeyboardCase> cases{
        {"closed with the keyboard", "printf 'keyboard\\ncancelled\\n'", true, true},
        {"signed in with the keyboard", "printf 'keyboard\\ncallback tivoraapp://auth?code=c&state=s\\n'",
         true, true},
        {"closed without it", "printf 'cancelled\\n'", true, false},
        {"closed with it while the panel is hidden", "printf 'keyboard\\ncancelled\\n'", false, false},
        {"ended without an outcome", "printf 'keyboard\\n'", true, true},
    };
    for (const KeyboardCase& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget panel;
        panel.resize(500, 550);
        panel.show();
        std::vector<quint64> handedTo;
        SignInSheetProcess presenter(&panel, helperScript(c.script), nullptr,
                                     [&](quint64 window) { handedTo.push_back(window); });
        std::unique_ptr<WebAuthSession> session;
        std::optional<WebAuthResult> result;
        QEventLoop loop;
        session = presenter.open(QUrl(QStringLiteral("http://127.0.0.1:1/auth/app?challenge=x&state=s")),
                                 QStringLiteral("tivoraapp"), [&](const WebAuthResult& outcome) {
                                     // The keyboard is back before the owner hears the outcome.
                                     EXPECT_EQ(handedTo.size(), c.handedBack ? 1u : 0u);
                                     result = outcome;
                                     session.reset();
                                     loop.quit();
                                 });
        ASSERT_NE(session, nullptr);

        // The panel goes away while the sheet is open (About from the tray menu), and comes back or not.
        // The helper's lines are read only once the event loop runs.
        panel.hide();
        if (c.panelShown) {
            panel.show();
        }
        const WId now = panel.windowHandle()->winId();

        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        test::spinEventLoop(std::chrono::milliseconds(100));
        ASSERT_TRUE(result.has_value());
        if (c.handedBack) {
            EXPECT_EQ(handedTo, std::vector<quint64>{now});
        } else {
            EXPECT_TRUE(handedTo.empty());
        }
    }
}

#ifdef TIVORA_APP_PATH
// The sheet's helper is the program itself: it shows its texts in the user's language as the program
// does (here the failure it reports for an address it will not open).
TEST(SignInSheetProcessTest, TheHelperSpeaksTheUsersLanguage) {
    // Whatever the assertions find, the helper's environment is left as it was.
    const auto restore = qScopeGuard([previous = SignInSheetProcess::helperEnvironment()] {
        SignInSheetProcess::setHelperEnvironment(previous);
    });
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("LC_ALL"));
    environment.remove(QStringLiteral("LC_MESSAGES"));
    environment.remove(QStringLiteral("LANGUAGE"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("sv_SE.UTF-8"));
    SignInSheetProcess::setHelperEnvironment(environment);
    SignInSheetProcess presenter(nullptr, {QStringLiteral(TIVORA_APP_PATH), {}});
    std::unique_ptr<WebAuthSession> session;
    std::optional<WebAuthResult> result;
    QEventLoop loop;
    session = presenter.open(QUrl(QStringLiteral("ftp://127.0.0.1/auth/app")), QStringLiteral("tivoraapp"),
                             [&](const WebAuthResult& outcome) {
                                 result = outcome;
                                 session.reset();
                                 loop.quit();
                             });
    ASSERT_NE(session, nullptr);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->outcome, WebAuthResult::Outcome::failed);
    EXPECT_EQ(result->error, QStringLiteral("Inloggningssidan kunde inte visas."));
}
#endif

} // namespace
} // namespace tivora
