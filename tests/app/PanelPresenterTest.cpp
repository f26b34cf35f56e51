#include "app/PanelPresenter.h"

#include "app/PanelSurface.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "support/ManualScheduler.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tivora {
namespace {

using namespace std::chrono_literals;

// The panel as a record: what was asked of it, in order, with a timestamp from the scheduler.
class RecordingSurface : public PanelSurface {
public:
    explicit RecordingSurface(const test::ManualScheduler& clock)
        : m_clock(clock) {}

    bool hasStatusButton() const override { return statusButton; }
    bool hasPanel() const override { return panel; }
    bool isPanelVisible() const override { return visible; }
    bool hasContent() const override { return content != Content::none; }
    bool isSignedIn() const override { return signedIn; }
    bool hasSettings() const override { return settings; }
    bool isPointerHeld() const override { return pointerHeld; }

    void installMainContent() override {
        content = Content::main;
        record(QStringLiteral("main"));
    }
    void installLoginContent() override {
        content = Content::login;
        record(QStringLiteral("login"));
    }
    void orderFront(bool activate) override {
        visible = frontMakesVisible;
        record(activate ? QStringLiteral("front") : QStringLiteral("front-quiet"));
    }
    void orderOut() override {
        visible = false;
        record(QStringLiteral("out"));
    }
    void closePanel() override {
        visible = false;
        content = Content::none;
        record(QStringLiteral("close"));
    }
    void focusSearchField() override { record(QStringLiteral("focus-search-field")); }
    void setStatusHighlighted(bool on) override {
        record(on ? QStringLiteral("flash-on") : QStringLiteral("flash-off"));
    }

    QStringList take() { return std::exchange(calls, {}); }

    enum class Content { none, main, login };
    bool statusButton = true;
    bool panel = true;
    bool visible = false;
    bool frontMakesVisible = true;
    bool signedIn = false;
    bool settings = true;
    bool pointerHeld = false;
    Content content = Content::none;
    QStringList calls;

private:
    void record(const QString& call) {
        calls << QStringLiteral("%1@%2").arg(call).arg(m_clock.now().count());
    }
    const test::ManualScheduler& m_clock;
};

class PanelPresenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setSink([this](const QString& line) { m_log << line; });
        m_observer = m_notifications.addObserver(
            NotificationNames::showLoginSuccessPopover, nullptr, [this](const Notification&) {
                m_surface.calls << QStringLiteral("posted@%1").arg(m_scheduler.now().count());
            });
    }
    void TearDown() override {
        m_notifications.removeObserver(m_observer);
        Log::setSink({});
    }

    QTemporaryDir m_dir;
    UserDefaults m_defaults{m_dir.filePath(QStringLiteral("settings.conf"))};
    test::ManualScheduler m_scheduler;
    RecordingSurface m_surface{m_scheduler};
    NotificationCenter m_notifications;
    PanelPresenter m_presenter{m_surface, m_scheduler, m_defaults, m_notifications};
    QStringList m_log;
    NotificationCenter::ObserverId m_observer = 0;
};

TEST_F(PanelPresenterTest, ContentFollowsTheSessionAndIsBuiltFreshEachTime) {
    m_presenter.updateContentView();
    EXPECT_EQ(m_surface.take(), (QStringList{"login@0", "front@0"}));
    EXPECT_TRUE(m_presenter.isLoginViewShowing());

    // A visible sign-in panel is rebuilt without being brought forward again.
    m_presenter.updateContentView();
    EXPECT_EQ(m_surface.take(), (QStringList{"login@0"}));

    m_surface.signedIn = true;
    int pendingChecks = 0;
    m_presenter.setPendingSearchCheck([&] { ++pendingChecks; });
    m_presenter.updateContentView();
    EXPECT_EQ(m_surface.take(), (QStringList{"main@0"}));
    EXPECT_FALSE(m_presenter.isLoginViewShowing());
    m_scheduler.advanceTo(299ms);
    EXPECT_EQ(pendingChecks, 0);
    m_scheduler.advanceTo(300ms);
    EXPECT_EQ(pendingChecks, 1);

    // Without settings nothing is installed.
    m_surface.settings = false;
    m_presenter.updateContentView();
    EXPECT_TRUE(m_surface.take().isEmpty());
}

TEST_F(PanelPresenterTest, ToggleHidesAndShowsTheSameSignedInContent) {
    m_surface.signedIn = true;
    m_presenter.showWindow(); // no content yet: built once
    EXPECT_EQ(m_surface.take(), (QStringList{"main@0", "front@0"}));
    m_presenter.showWindow(); // already has content, never hidden: not rebuilt
    EXPECT_EQ(m_surface.take(), (QStringList{"front@0"}));

    m_presenter.togglePopover();
    EXPECT_EQ(m_surface.take(), (QStringList{"out@0"}));
    EXPECT_TRUE(m_presenter.wasWindowPreviouslyShown());
    m_presenter.togglePopover();
    EXPECT_EQ(m_surface.take(), (QStringList{"front@0"}));

    // While the sign-in content shows, every show and every key event rebuilds it (an old error goes).
    m_surface.signedIn = false;
    m_presenter.updateContentView();
    m_surface.take();
    m_presenter.showWindow();
    EXPECT_EQ(m_surface.take(), (QStringList{"login@0", "front@0"}));
    m_presenter.handlePanelBecameKey();
    EXPECT_TRUE(m_surface.take().isEmpty()); // not from within the handler
    m_scheduler.advanceBy(0ms);
    EXPECT_EQ(m_surface.take(), (QStringList{"login@0"}));
}

// A click on the sign-in panel that gives it the keyboard or activates the program: the rebuild that its
// key event or the activation asks for waits for the release, or the button under the pointer would go
// before its click.
TEST_F(PanelPresenterTest, RebuildsWaitForTheClickThatAskedForThemToEnd) {
    m_presenter.showWindow();
    m_surface.take();
    m_surface.pointerHeld = true;
    m_presenter.handlePanelBecameKey();
    m_scheduler.advanceBy(120ms);
    EXPECT_TRUE(m_surface.take().isEmpty());
    m_surface.pointerHeld = false;
    m_scheduler.advanceBy(50ms);
    EXPECT_EQ(m_surface.take(), (QStringList{"login@150"}));

    // The same click activating the program: the show that activation makes waits as well.
    m_surface.pointerHeld = true;
    m_presenter.handleApplicationActivated(true);
    m_scheduler.advanceBy(100ms);
    EXPECT_TRUE(m_surface.take().isEmpty());
    m_surface.pointerHeld = false;
    m_scheduler.advanceBy(50ms);
    // Shown, then rebuilt once more for the activation, as any activation does.
    EXPECT_EQ(m_surface.take(), (QStringList{"login@320", "front@320", "login@320"}));
}

// A focus event that was queued before the sign-in panel was hidden (About from the tray menu), or a
// refresh that runs after it was hidden, leaves it hidden.
TEST_F(PanelPresenterTest, KeyEventsOfTheHiddenSignInPanelShowNothing) {
    m_presenter.showWindow();
    m_presenter.hideWindow();
    m_surface.take();
    m_presenter.handlePanelBecameKey();
    m_scheduler.advanceBy(0ms);
    EXPECT_TRUE(m_surface.take().isEmpty());

    m_presenter.showWindow();
    m_surface.take();
    m_presenter.handlePanelBecameKey();
    m_presenter.hideWindow();
    m_scheduler.advanceBy(0ms);
    EXPECT_EQ(m_surface.take(), (QStringList{"out@0"}));
    EXPECT_FALSE(m_surface.visible);
}

TEST_F(PanelPresenterTest, QuittingClosesInsteadOfHiding) {
    m_surface.signedIn = true;
    m_presenter.showWindow();
    m_surface.take();
    m_presenter.setShouldPreserveWindowContent(false);
    m_presenter.hideWindow();
    EXPECT_EQ(m_surface.take(), (QStringList{"close@0"}));
}

TEST_F(PanelPresenterTest, NothingShowsWithoutTheTrayIcon) {
    m_surface.statusButton = false;
    m_presenter.showWindow();
    m_presenter.showWindowWithoutActivation();
    EXPECT_TRUE(m_surface.take().isEmpty());
}

TEST_F(PanelPresenterTest, ShowWithoutActivationBuildsMissingContentOnly) {
    m_surface.signedIn = true;
    m_presenter.showWindowWithoutActivation();
    EXPECT_EQ(m_surface.take(), (QStringList{"main@0", "front-quiet@0"}));
    m_presenter.showWindowWithoutActivation();
    EXPECT_EQ(m_surface.take(), (QStringList{"front-quiet@0"}));
}

TEST_F(PanelPresenterTest, ActivationShowsThePanelOnlyWhenItLandsOnThePanel) {
    m_surface.signedIn = true;
    m_presenter.handleApplicationActivated(false);
    EXPECT_TRUE(m_surface.take().isEmpty());
    m_presenter.handleApplicationActivated(true);
    EXPECT_EQ(m_surface.take(), (QStringList{"main@0", "front@0"}));
}

TEST_F(PanelPresenterTest, ForceShowAfterSignInWithThePanelVisible) {
    m_surface.signedIn = true;
    m_surface.content = RecordingSurface::Content::main;
    m_surface.visible = true;
    m_presenter.forceActivateAndShowWindow();
    m_scheduler.advanceTo(5000ms);
    // Hidden at once, two flashes in 150 ms steps, back on screen at the first attempt (0.3 s); the
    // attempts at 0.8 s and 1.5 s find it visible, so nothing is posted.
    EXPECT_EQ(m_surface.take(), (QStringList{"flash-on@0", "out@0", "flash-off@150", "front@300",
                                             "flash-on@300", "flash-off@450", "flash-off@600"}));
    EXPECT_EQ(m_scheduler.pending(), 0u);
}

TEST_F(PanelPresenterTest, ForceShowDuringTheAuthCallbackUsesTheLongScheduleAndPostsAtTheEnd) {
    m_surface.signedIn = true;
    m_surface.content = RecordingSurface::Content::main;
    m_surface.frontMakesVisible = false; // the desktop keeps the panel from showing
    m_defaults.setValue(PanelPresenter::handlingAuthCallbackKey, true);
    m_presenter.forceActivateAndShowWindow();
    m_scheduler.advanceTo(5000ms);
    QStringList fronts;
    for (const QString& call : m_surface.calls) {
        if (call.startsWith(QLatin1String("front")) || call.startsWith(QLatin1String("posted")) ||
            call.startsWith(QLatin1String("focus"))) {
            fronts << call;
        }
    }
    EXPECT_EQ(fronts, (QStringList{"front@100", "front@300", "front@600", "front@1000", "front@1500",
                                   "front@2000", "focus-search-field@2000", "posted@2000"}));
    EXPECT_EQ(m_surface.calls.filter(QStringLiteral("flash-on")).size(), 3);
    EXPECT_TRUE(m_log.contains(QStringLiteral("Attempt 6 of 6: Showing window after delay of 2.0s")));
}

TEST_F(PanelPresenterTest, LoginSuccessBurstShowsThreeTimesAndClearsTheFlag) {
    m_surface.signedIn = true;
    m_surface.content = RecordingSurface::Content::main;
    m_presenter.hideWindow();
    m_surface.take();
    m_presenter.handleShowLoginSuccessPopover();
    EXPECT_TRUE(m_defaults.value(PanelPresenter::handlingAuthCallbackKey).toBool());
    m_scheduler.advanceTo(699ms);
    EXPECT_EQ(m_surface.take(), (QStringList{"front@0", "front@200", "focus-search-field@200", "front@600"}));
    EXPECT_TRUE(m_defaults.contains(PanelPresenter::handlingAuthCallbackKey));
    m_scheduler.advanceTo(700ms);
    EXPECT_FALSE(m_defaults.contains(PanelPresenter::handlingAuthCallbackKey));
}

} // namespace
} // namespace tivora
