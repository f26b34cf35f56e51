#include "backend/LoginViewModel.h"

#include "backend/AuthManager.h"
#include "backend/CatalogSessionTarget.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "support/AsyncWait.h"

#include <QDateTime>
#include <QTest>
#include <gtest/gtest.h>

namespace tivora {
namespace {

using namespace std::chrono_literals;

class IdleStore : public CatalogSessionTarget {
public:
    void start(const QString&, bool) override {}
    void stop() override {}
};

// A sheet that fails to start, or one that waits for the test to answer.
class ScriptedPresenter : public WebAuthPresenter {
public:
    struct Sheet : WebAuthSession {
        explicit Sheet(int& broughtForward)
            : broughtForward(broughtForward) {}
        void bringForward() override { ++broughtForward; }
        int& broughtForward;
    };

    std::unique_ptr<WebAuthSession> open(const QUrl&, const QString&, Completion done) override {
        ++opened;
        if (refuse) {
            return nullptr;
        }
        completion = std::move(done);
        return std::make_unique<Sheet>(broughtForward);
    }

    bool refuse = true;
    int opened = 0;
    int broughtForward = 0;
    Completion completion;
};

class LoginViewModelTest : public ::testing::Test {
protected:
    // Waits until `model` has left the working state.
    static bool settles(const LoginViewModel& model) {
        return QTest::qWaitFor([&] { return !model.isLoading(); }, 5000);
    }

    IdleStore m_store;
    NotificationCenter m_notifications;
    AuthManager m_auth{m_store, m_notifications, [] {
                           return QDateTime::currentDateTimeUtc();
                       }};
    ScriptedPresenter m_presenter;
};

TEST_F(LoginViewModelTest, FailureOutlivesTheViewAndIsClearedByTheNextPress) {
    auto first = std::make_unique<LoginViewModel>(m_auth, m_presenter, m_notifications, 0ms);
    first->signIn();
    EXPECT_TRUE(first->isLoading());
    EXPECT_FALSE(first->isButtonEnabled());
    ASSERT_TRUE(settles(*first));
    const QString expected =
        QStringLiteral("Sign-in failed: ") + SignInError::badCallback().localizedDescription();
    EXPECT_EQ(first->errorMessage(), expected);

    // The content is rebuilt (as it is when the sheet closes): the new view still says why.
    first.reset();
    LoginViewModel second(m_auth, m_presenter, m_notifications, 200ms);
    EXPECT_EQ(second.errorMessage(), expected);
    EXPECT_TRUE(second.isButtonEnabled());

    // Pressing again clears the text at once, before the sheet opens.
    const int openedBefore = m_presenter.opened;
    second.signIn();
    EXPECT_FALSE(second.errorMessage().has_value());
    EXPECT_EQ(m_presenter.opened, openedBefore);
    EXPECT_EQ(second.progressText(), QStringLiteral("Authenticating..."));
    ASSERT_TRUE(settles(second));
    EXPECT_EQ(second.errorMessage(), expected);
}

TEST_F(LoginViewModelTest, AnswerForAReplacedViewIsStillRecorded) {
    m_presenter.refuse = false;
    auto model = std::make_unique<LoginViewModel>(m_auth, m_presenter, m_notifications, 0ms);
    model->signIn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(m_presenter.completion); }, 5000));
    model.reset();
    m_presenter.completion(WebAuthResult::failed(QStringLiteral("The page could not be loaded.")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_auth.authError().has_value(); }, 5000));
    EXPECT_EQ(LoginViewModel(m_auth, m_presenter, m_notifications).errorMessage(),
              QStringLiteral("Sign-in failed: The page could not be loaded."));
}

TEST_F(LoginViewModelTest, CancellingReturnsToIdleWithoutText) {
    m_presenter.refuse = false;
    LoginViewModel model(m_auth, m_presenter, m_notifications, 0ms);
    model.signIn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(m_presenter.completion); }, 5000));
    m_presenter.completion(WebAuthResult::cancelled());
    ASSERT_TRUE(settles(model));
    EXPECT_FALSE(model.errorMessage().has_value());
    EXPECT_TRUE(model.isButtonEnabled());
}

// The panel's content is rebuilt whenever the panel shows (a later launch, a link, the tray icon): a view
// made while the sheet is open shows the sign-in under way, its button brings that sheet forward instead
// of starting another, and the end of the sign-in brings the button back.
TEST_F(LoginViewModelTest, ViewsMadeDuringASignInFollowIt) {
    m_presenter.refuse = false;
    auto first = std::make_unique<LoginViewModel>(m_auth, m_presenter, m_notifications, 0ms);
    first->signIn();
    // Replaced at once, within the pause before the sheet opens (the click also activated the program):
    // the sign-in still starts, and the new view follows it.
    first.reset();
    LoginViewModel second(m_auth, m_presenter, m_notifications, 0ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(m_presenter.completion); }, 5000));
    EXPECT_TRUE(second.isLoading());
    EXPECT_FALSE(second.isButtonEnabled());
    EXPECT_EQ(second.progressText(), QStringLiteral("Authenticating..."));
    // Shown, it keeps the open sheet in front of the panel.
    second.appeared();
    EXPECT_TRUE(second.isLoading());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_presenter.broughtForward == 1; }, 5000));

    // Another window closing brings the button back; pressing it asks for the open sheet.
    second.windowClosed();
    ASSERT_TRUE(second.isButtonEnabled());
    second.signIn();
    EXPECT_EQ(m_presenter.broughtForward, 2);
    EXPECT_EQ(m_presenter.opened, 1);
    EXPECT_TRUE(second.isLoading());

    // The sheet is cancelled (Cancel, Escape): this view, which did not start it, goes back to idle.
    m_presenter.completion(WebAuthResult::cancelled());
    ASSERT_TRUE(settles(second));
    EXPECT_TRUE(second.isButtonEnabled());
    EXPECT_FALSE(second.errorMessage().has_value());
    EXPECT_FALSE(m_auth.isSigningIn());

    // With no sheet open the button starts a new sign-in.
    second.signIn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_presenter.opened == 2; }, 5000));
    EXPECT_EQ(m_presenter.broughtForward, 2);
}

// The press on the button also gave the panel the keyboard, and the content is rebuilt right after it,
// within the pause before the sheet opens: the new view shows the sign-in under way, and a second press
// that still reaches it opens no second sheet (which would end the first).
TEST_F(LoginViewModelTest, ThePauseBeforeTheSheetIsPartOfTheSignIn) {
    m_presenter.refuse = false;
    auto first = std::make_unique<LoginViewModel>(m_auth, m_presenter, m_notifications, 300ms);
    first->signIn();
    first.reset();
    LoginViewModel second(m_auth, m_presenter, m_notifications, 300ms);
    second.appeared();
    EXPECT_TRUE(second.isLoading());
    EXPECT_FALSE(second.isButtonEnabled());

    second.signIn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_presenter.opened > 0; }, 5000));
    QTest::qWait(400);
    EXPECT_EQ(m_presenter.opened, 1);
    EXPECT_TRUE(second.isLoading());

    m_presenter.completion(WebAuthResult::cancelled());
    ASSERT_TRUE(settles(second));
    EXPECT_TRUE(second.isButtonEnabled());
}

TEST_F(LoginViewModelTest, OpeningNoticeAndClosingWindows) {
    LoginViewModel model(m_auth, m_presenter, m_notifications, 0ms);
    m_notifications.post(NotificationNames::authenticationSessionStarting);
    EXPECT_FALSE(model.isButtonEnabled());
    EXPECT_EQ(model.progressText(), QStringLiteral("Opening login page..."));

    // Any window closing brings the button back, even while the sign-in is still finishing.
    model.windowClosed();
    EXPECT_TRUE(model.isButtonEnabled());
    EXPECT_EQ(model.progressText(), QStringLiteral("Authenticating..."));
}

} // namespace
} // namespace tivora
