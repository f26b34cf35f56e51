/*
 * Drives MainContentState through a notification center, a temporary settings file and a fake
 * panel, and checks which screen the panel is told to show. Requests arrive as posted
 * notifications or direct calls. The effects come back along three paths: mode changes on the
 * panel, entries in the shared event list, and captured log lines. Signals and posted
 * notifications go into the same list, so their relative order can be tested. Timed behaviour
 * needs the Qt event loop to run.
 */
#include "search/MainContentState.h"

#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "search/PanelHost.h"
#include "support/AsyncWait.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tivora;

namespace {

// Records each mode call, repeated values included, so a test can see how often the state reports
// and not just the final mode. True stands for the main content, false for the overlay form.
class FakePanel : public PanelHost {
public:
    void setShowingMainContent(bool showing) override { modes.push_back(showing); }
    void showAbout() override { calls << QStringLiteral("about"); }
    void checkForUpdates() override { calls << QStringLiteral("updates"); }
    void quit() override { calls << QStringLiteral("quit"); }

    std::vector<bool> modes;
    QStringList calls;
};

class MainContentStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings file lies in this fixture's own temporary directory, so a pending search
        // term stored by one test cannot reach another.
        defaults = std::make_unique<UserDefaults>(dir.filePath(QStringLiteral("defaults.conf")));
        Log::setSink([this](const QString& line) { logLines << line; });
        center.addObserver(NotificationNames::resignTextFieldFocus, &observerContext,
                           [this](const Notification&) { events << QStringLiteral("resign posted"); });
    }
    // The sink captures the fixture. It has to be replaced before the fixture is destroyed, or a
    // later log line would write into a dead list.
    void TearDown() override { Log::setSink({}); }

    // Connects the state's signals to the list that the resign observer also fills. The lambdas
    // capture the fixture, which outlives a state held as a local in a test body.
    std::unique_ptr<MainContentState> makeState(PanelHost* host) {
        auto state = std::make_unique<MainContentState>(host, center, *defaults);
        QObject::connect(state.get(), &MainContentState::focusResignRequested,
                         [this] { events << QStringLiteral("focus cleared"); });
        QObject::connect(state.get(), &MainContentState::searchFieldFocusRequested,
                         [this] { events << QStringLiteral("search field"); });
        return state;
    }

    static Product product(const char* mpn) {
        Product p;
        p.mpn = QString::fromLatin1(mpn);
        p.name = QStringLiteral("iPad Air");
        return p;
    }

    QTemporaryDir dir;
    NotificationCenter center;
    std::unique_ptr<UserDefaults> defaults;
    QObject observerContext;
    QStringList logLines;
    QStringList events;
    FakePanel panel;
};

} // namespace

TEST_F(MainContentStateTest, StockDetailsOpenTheOverlayOnlyForAProduct) {
    auto state = makeState(&panel);
    state->handleAppear();
    EXPECT_EQ(panel.modes, std::vector<bool>{true});
    EXPECT_TRUE(state->isShowingMainContent());

    // Neither a string payload nor a missing one is a Product, so both posts must leave the
    // overlay closed and the focus alone.
    center.post(NotificationNames::showStockDetails, QStringLiteral("MTP03"));
    center.post(NotificationNames::showStockDetails);
    EXPECT_FALSE(state->isOverlayShown());
    EXPECT_TRUE(events.isEmpty());

    center.post(NotificationNames::showStockDetails, QVariant::fromValue(product("MTP03")));
    ASSERT_TRUE(state->selectedProductForStockOverview().has_value());
    EXPECT_EQ(state->selectedProductForStockOverview()->mpn, QStringLiteral("MTP03"));
    // The state's own signal comes first and the notification second. Swapping the two would fail
    // here, as the list is compared in order.
    EXPECT_EQ(events, (QStringList{"focus cleared", "resign posted"}));
    EXPECT_FALSE(state->isShowingMainContent());
    EXPECT_EQ(panel.modes, (std::vector<bool>{true, false}));

    state->dismissStockOverview();
    EXPECT_FALSE(state->isOverlayShown());
    EXPECT_EQ(panel.modes, (std::vector<bool>{true, false, true}));
}

TEST_F(MainContentStateTest, ClosingOneOfTwoOverlaysKeepsThePanelInTheOverlayForm) {
    auto state = makeState(&panel);
    state->handleAppear();
    state->showStockDetails(product("A"));
    center.post(NotificationNames::showPreferences);
    EXPECT_TRUE(state->showPreferences());
    EXPECT_TRUE(state->selectedProductForStockOverview().has_value());
    EXPECT_EQ(events.count(QStringLiteral("resign posted")), 2);

    // Forget the modes from opening, so that the next check sees only what the dismissal reports.
    panel.modes.clear();
    state->dismissPreferences();
    EXPECT_TRUE(state->selectedProductForStockOverview().has_value());
    EXPECT_FALSE(state->isShowingMainContent());
    // The panel is told false again although it already had that mode: a dismissal reports the
    // current mode even when it does not flip.
    EXPECT_EQ(panel.modes, std::vector<bool>{false});

    // Open the preferences again and close in the opposite order, stock first. The main content
    // returns only with the last overlay, whichever that is.
    center.post(NotificationNames::showPreferences);
    state->dismissStockOverview();
    EXPECT_EQ(panel.modes.back(), false);
    state->dismissPreferences();
    EXPECT_EQ(panel.modes.back(), true);
    EXPECT_TRUE(state->isShowingMainContent());
}

TEST_F(MainContentStateTest, PreferencesOpenOnceAndTheMenuEntryWorksWithoutAPanel) {
    auto state = makeState(&panel);
    center.post(NotificationNames::showPreferences);
    center.post(NotificationNames::showPreferences);
    EXPECT_EQ(events.count(QStringLiteral("resign posted")), 1); // only a change to shown resigns focus

    auto unhosted = makeState(nullptr);
    unhosted->openPreferencesFromMenu();
    EXPECT_TRUE(unhosted->showPreferences());
    unhosted->quit(); // nothing to ask: must not crash

    auto hosted = makeState(&panel);
    hosted->openPreferencesFromMenu();
    EXPECT_EQ(panel.modes.back(), false);
    hosted->showAbout();
    hosted->checkForUpdates();
    hosted->quit();
    EXPECT_EQ(panel.calls, (QStringList{"about", "updates", "quit"}));
}

TEST_F(MainContentStateTest, SearchRequestsAndPendingTermsSelectTheSearchTabAndLeaveOverlaysOpen) {
    auto state = makeState(&panel);
    state->showStockDetails(product("A"));
    // A QVariant holding 42 could be converted to a string, so this shows that a number is not
    // accepted as a search term.
    center.post(NotificationNames::performSearch, 42);
    EXPECT_TRUE(logLines.filter(QStringLiteral("Received search")).isEmpty());
    center.post(NotificationNames::performSearch, QStringLiteral("airpods\npro"));
    // The line break in the term is logged as a backslash and an n, which keeps the message on one
    // log line.
    EXPECT_EQ(logLines.last(),
              QStringLiteral("MainContentView: Received search notification with term: airpods\\npro"));
    EXPECT_EQ(state->selectedTab(), TabBar::TabItem::tivora);
    EXPECT_TRUE(state->isOverlayShown());

    defaults->setValue(QStringLiteral("pendingSearchTerm"), QStringLiteral("magsafe"));
    state->handleAppear();
    EXPECT_TRUE(logLines.filter(QStringLiteral("pending")).isEmpty()); // not before 0.5 s
    // The wait has to pass the 0.5 s delay with the event loop running; 650 ms leaves 150 ms of
    // margin.
    test::spinEventLoop(std::chrono::milliseconds(650));
    EXPECT_EQ(logLines.filter(QStringLiteral("pending")),
              QStringList{QStringLiteral("MainContentView: Found pending search term: magsafe")});
    EXPECT_TRUE(defaults->contains(QStringLiteral("pendingSearchTerm"))); // the search view removes it
}

// The search field takes the keyboard whenever the search screen comes to the user with nothing over
// it: the panel presented, or the last overlay closed. Never under an overlay, and never on the
// service-price tab.
TEST_F(MainContentStateTest, TheSearchFieldTakesTheKeyboardWhenTheSearchScreenShowsUncovered) {
    auto state = makeState(&panel);
    state->panelPresented();
    EXPECT_EQ(events, QStringList{"search field"});

    events.clear();
    state->showStockDetails(product("A"));
    center.post(NotificationNames::showPreferences);
    state->panelPresented();
    state->dismissStockOverview(); // the preferences still lie over the search
    // Opening the overlays has put resign entries in the list, so the test looks for this one
    // entry instead of expecting an empty list.
    EXPECT_FALSE(events.contains(QStringLiteral("search field")));
    state->dismissPreferences();
    EXPECT_EQ(events.count(QStringLiteral("search field")), 1);

    events.clear();
    state->dismissPreferences(); // nothing closes: the keyboard stays where the user put it
    state->dismissStockOverview();
    EXPECT_TRUE(events.isEmpty());

    // No overlay is open at this point, so the selected tab alone must hold back the focus
    // request.
    state->selectTab(TabBar::TabItem::servicePricing);
    state->panelPresented();
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(MainContentStateTest, AStateThatIsGoneHearsNoMoreNotifications) {
    auto state = makeState(&panel);
    // Destroying the state has to end its observation of the center, which lives on in the
    // fixture. A callback left behind would run on a freed object.
    state.reset();
    center.post(NotificationNames::showStockDetails, QVariant::fromValue(product("A")));
    center.post(NotificationNames::showPreferences);
    // Still empty from the start: creating a state does not report a mode by itself, and
    // handleAppear was not called here.
    EXPECT_TRUE(panel.modes.empty());
    EXPECT_TRUE(events.isEmpty());
}
