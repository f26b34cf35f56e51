/*
 * Drives the settings controller without any widget, with a fake store, held loaders and a real
 * cache around it. A choice goes from the controller into the store's current choices, is saved as
 * a snapshot and is counted as a report. Load results arrive only when a test answers a held call,
 * so the states before, during and after a load can be checked one by one. The log sink is
 * captured as well, because some tests pin the exact lines.
 */
#include "financing/FinancingSettingsController.h"

#include "financing/FinancingCache.h"
#include "financing/FinancingOfferInfo.h"
#include "financing/FinancingSettingsStore.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>
#include <memory>

using namespace tivora;

namespace {

// The user's settings: choices in memory, with the record as saved last.
class FakeStore : public FinancingSettingsStore {
public:
    // Tests also write here directly, to set up a state without a save or a report.
    FinancingChoices current;
    // Holds a full copy per save, so its size counts the saves and its last entry shows what that
    // save contained.
    std::vector<FinancingChoices> saved;

    FinancingChoices choices() const override { return current; }
    // The user id is kept from the current choices, whatever the incoming record holds: choosing
    // settings must not sign the user in, out or over to another account.
    void setChoices(const FinancingChoices& choices) override {
        const auto userId = current.userId;
        current = choices;
        current.userId = userId;
    }
    void save() override { saved.push_back(current); }
};

// Loaders that hold their completions until the test answers them on the main thread.
struct HeldLoaders {
    // QPointer turns null by itself when the context is destroyed, which is how answer() can tell
    // that the receiver is gone.
    std::vector<std::pair<QPointer<QObject>, FinancingService::NamesCompletion>> partnerCalls, offerCalls;
    QStringList askedOffersFor;
    FinancingSettingsController::Loaders loaders() {
        FinancingSettingsController::Loaders loaders;
        loaders.partners = [this](const QString&, QObject* context, FinancingService::NamesCompletion done) {
            partnerCalls.emplace_back(context, std::move(done));
        };
        loaders.offers = [this](const QString& partner, const QString&, QObject* context,
                                FinancingService::NamesCompletion done) {
            askedOffersFor << partner;
            offerCalls.emplace_back(context, std::move(done));
        };
        return loaders;
    }
    static void answer(std::pair<QPointer<QObject>, FinancingService::NamesCompletion>& call,
                       FinancingService::NamesResult result) {
        if (call.first) { // what the real service does: nothing once the context is gone
            call.second(std::move(result));
        }
    }
};

class LogCapture {
public:
    // The sink is global and captures this object. The destructor has to replace it, or a later
    // log line would write into a destroyed list.
    LogCapture() {
        Log::setSink([this](const QString& line) { lines << line; });
    }
    ~LogCapture() { Log::setSink({}); }
    QStringList lines;
};

// Sets only the two names a row is looked up by and the three flags that become defaults; the
// other members keep their initial values.
FinancingPriceFactor factor(const char* partner, const char* offer, bool tradeIn, bool showTradeIn,
                            bool protexa) {
    FinancingPriceFactor row;
    row.financing_partner = QString::fromUtf8(partner);
    row.offer = QString::fromUtf8(offer);
    row.default_forward_trade_in = tradeIn;
    row.show_forward_trade_in = showTradeIn;
    row.include_protexa = protexa;
    return row;
}

class FinancingSettingsControllerTest : public ::testing::Test {
protected:
    FakeStore store;
    HeldLoaders held;
    FinancingCache cache;
    int reports = 0;
    LogCapture log;

    // Loads need a user, so each test starts signed in and clears the id itself where it wants the
    // opposite.
    void SetUp() override { store.current.userId = QStringLiteral("u1"); }

    // Called by the test rather than by SetUp, so that the store and cache can be filled first.
    // The controller points to the fixture's store and loaders, and being local to the test it
    // goes before them.
    std::unique_ptr<FinancingSettingsController> makeController(bool protexa = true) {
        return std::make_unique<FinancingSettingsController>(&store, QStringLiteral("se"), protexa,
                                                             held.loaders(), cache, [this] { ++reports; });
    }
};

} // namespace

// Uses the real service's loaders. The load must first be seen as running, because the failure
// comes only with the next round of events.
TEST_F(FinancingSettingsControllerTest, TheStagedServiceEndsThePartnerLoadInItsError) {
    FinancingSettingsController controller(
        &store, QStringLiteral("se"), false,
        FinancingSettingsController::loadersFor(FinancingService::shared()), cache, [] {});
    controller.loadPartners();
    EXPECT_TRUE(controller.isLoadingPartners());
    QCoreApplication::processEvents();
    EXPECT_FALSE(controller.isLoadingPartners());
    EXPECT_EQ(controller.loadError(), QStringLiteral("Not available in this version."));
    EXPECT_TRUE(controller.availablePartners().isEmpty());
    EXPECT_FALSE(controller.isOfferPickerEnabled());
    // The lines name the error that came back, then say what the popover shows.
    EXPECT_EQ(log.lines.mid(log.lines.size() - 4),
              (QStringList{"❌ [FinancingSettingsPopover] Error loading partners: Features.Unavailable",
                           "❌ [FinancingSettingsPopover] Error type: Features.Unavailable",
                           "❌ [FinancingSettingsPopover] Error description: Not available in this version.",
                           "❌ [FinancingSettingsPopover] Set loadError to: Not available in this version."}));
}

// Goes through three stages: no user, a successful partner load, then a failed one followed by an
// offer load.
TEST_F(FinancingSettingsControllerTest, LoadsNeedASignedInUserAndFillTheLists) {
    auto controller = makeController();
    store.current.userId.reset();
    controller->loadPartners();
    controller->loadOffers(QStringLiteral("Resurs"));
    EXPECT_FALSE(controller->isLoadingPartners());
    EXPECT_FALSE(controller->isLoadingOffers());
    // The skip happens before the loaders are called, so no request is held and neither loading
    // flag was left on.
    EXPECT_TRUE(held.partnerCalls.empty() && held.offerCalls.empty());
    EXPECT_EQ(
        log.lines,
        (QStringList{"⚠️ [FinancingSettingsPopover] Skipping partner fetch - user not authenticated",
                     "⚠️ [FinancingSettingsPopover] Skipping offers fetch - user not authenticated"}));

    store.current.userId = QStringLiteral("u1");
    controller->loadPartners();
    ASSERT_EQ(held.partnerCalls.size(), 1u);
    HeldLoaders::answer(held.partnerCalls[0], QStringList{"Resurs", "Svea"});
    EXPECT_EQ(controller->availablePartners(), (QStringList{"Resurs", "Svea"}));
    EXPECT_FALSE(controller->isLoadingPartners());

    // An offer load keeps an earlier error until its own outcome.
    controller->loadPartners();
    // This second partner call fails on purpose, to leave an error behind for the offer load that
    // follows.
    HeldLoaders::answer(held.partnerCalls[1], makeUnexpected(Features::Unavailable{}));
    controller->loadOffers(QStringLiteral("Resurs"));
    EXPECT_TRUE(controller->isLoadingOffers());
    EXPECT_TRUE(controller->loadError());
    HeldLoaders::answer(held.offerCalls[0], QStringList{"0% 24"});
    EXPECT_EQ(controller->availableOffers(), QStringList{"0% 24"});
}

// Covers two ways for a result to come too late: the controller now works for another user's
// settings, or it no longer exists.
TEST_F(FinancingSettingsControllerTest, LateResultsAreDroppedForAGonePopoverOrAnotherSettingsObject) {
    auto controller = makeController();
    controller->loadPartners();
    FakeStore other;
    other.current.userId = QStringLiteral("u2");
    controller->setStore(&other);
    // The controller is still alive, yet the names were asked for under the first store and must
    // not fill the list for the second.
    HeldLoaders::answer(held.partnerCalls[0], QStringList{"Resurs"});
    EXPECT_TRUE(controller->availablePartners().isEmpty());

    controller->loadPartners();
    // Ends the controller before `other`, which was declared after it and would otherwise be
    // destroyed first.
    controller.reset();
    HeldLoaders::answer(held.partnerCalls[1], QStringList{"Resurs"}); // must not reach the destroyed one
}

// Starts with an offer that belongs to another partner, to show that a change of partner does not
// carry it over.
TEST_F(FinancingSettingsControllerTest, ChoosingAPartnerClearsTheOfferLoadsOffersSavesAndReports) {
    store.current.partner = QStringLiteral("Svea");
    store.current.offer = QStringLiteral("Old offer");
    auto controller = makeController();
    controller->choosePartner(QStringLiteral("Resurs"));
    EXPECT_EQ(store.current.partner, QStringLiteral("Resurs"));
    EXPECT_EQ(store.current.offer, std::nullopt);
    EXPECT_TRUE(controller->availableOffers().isEmpty());
    EXPECT_EQ(held.askedOffersFor, QStringList{"Resurs"});
    // The offer call is held and never answered, so the load stays running. Saving and reporting
    // must not wait for it.
    EXPECT_TRUE(controller->isLoadingOffers());
    // Exactly one save: the new partner and the cleared offer go into the same record, not into
    // two successive ones.
    ASSERT_EQ(store.saved.size(), 1u);
    EXPECT_EQ(store.saved.back().partner, QStringLiteral("Resurs"));
    EXPECT_EQ(reports, 1);

    // "Select Partner" is a change too: nothing half-saved stays behind.
    store.current.offer = QStringLiteral("Kept?");
    controller->choosePartner(std::nullopt);
    EXPECT_EQ(store.saved.back().partner, std::nullopt);
    EXPECT_EQ(store.saved.back().offer, std::nullopt);
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(held.askedOffersFor.size(), 1) << "no offers are loaded for no partner";
    EXPECT_FALSE(controller->isOfferPickerEnabled());

    // Choosing the partner already chosen is no change.
    controller->choosePartner(std::nullopt);
    EXPECT_EQ(reports, 2);
}

// The three rows are arranged so that a wrong pick shows. The "Other" row would turn
// includeProtexa on, and the later "0% 24" row would turn forwardTradeIn off; only the middle row
// gives true and false.
TEST_F(FinancingSettingsControllerTest, ChoosingAnOfferAppliesItsCachedDefaults) {
    cache.storePriceFactors({factor("Resurs", "Other", true, true, true),
                             factor("Resurs", "0% 24", true, false, false),
                             factor("Resurs", "0% 24", false, true, true)});
    FinancingOfferInfo info;
    info.financing_partner = QStringLiteral("Resurs");
    info.offer = QStringLiteral("0% 24");
    info.description = QStringLiteral("Interest free for 24 months");
    cache.storeOfferInfo({info});
    store.current.partner = QStringLiteral("Resurs");
    // On beforehand, so that the check below proves that the offer's defaults turn the rebate off
    // together with the plan.
    store.current.protexaRebate = true;
    auto controller = makeController();

    controller->chooseOffer(QStringLiteral("0% 24"));
    EXPECT_TRUE(store.current.forwardTradeIn); // the first matching row
    EXPECT_FALSE(store.current.includeProtexa);
    EXPECT_FALSE(store.current.protexaRebate);
    EXPECT_FALSE(controller->showForwardTradeInToggle());
    EXPECT_EQ(controller->currentOfferDescription(), QStringLiteral("Interest free for 24 months"));
    EXPECT_EQ(store.saved.size(), 1u);
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(log.lines.contains(
        QStringLiteral("✅ [FinancingSettingsPopover] Applied defaults from cache: "
                       "forwardTradeIn=true, showForwardTradeIn=false, includeProtexa=false")));

    // No factor for the offer: the trade-in row shows again, nothing else changes, still saved.
    controller->chooseOffer(QStringLiteral("Unknown"));
    EXPECT_TRUE(controller->showForwardTradeInToggle());
    EXPECT_EQ(controller->currentOfferDescription(), std::nullopt);
    // Still true from the previous offer: without a cached row there are no defaults to apply, and
    // the stored choice is left alone.
    EXPECT_TRUE(store.current.forwardTradeIn);
    EXPECT_EQ(reports, 2);
    EXPECT_TRUE(log.lines.contains(QStringLiteral(
        "⚠️ [FinancingSettingsPopover] No cached price factor found for partner=Resurs, offer=Unknown")));

    // "Select Offer" is neither saved nor reported.
    controller->chooseOffer(std::nullopt);
    EXPECT_EQ(store.current.offer, std::nullopt);
    EXPECT_EQ(reports, 2);
}

// Pairs each action with a test of the saved record. A period's index is its months divided by 12,
// less one: 12 goes to 0 and 60 to 4.
TEST_F(FinancingSettingsControllerTest, EverySwitchSavesAndReports) {
    auto controller = makeController();
    const std::vector<std::pair<std::function<void()>, std::function<bool(const FinancingChoices&)>>>
        switches = {
            {[&] { controller->setForwardTradeIn(true); },
             [](const FinancingChoices& c) {
                 return c.forwardTradeIn;
             }},
            {[&] { controller->setIncludeProtexa(false); },
             [](const FinancingChoices& c) {
                 return !c.includeProtexa;
             }},
            {[&] { controller->setProtexaRebate(true); },
             [](const FinancingChoices& c) {
                 return c.protexaRebate;
             }},
            {[&] { controller->setShowPeriod(12, true); },
             [](const FinancingChoices& c) {
                 return c.showPeriod[0];
             }},
            {[&] { controller->setShowPeriod(24, true); },
             [](const FinancingChoices& c) {
                 return c.showPeriod[1];
             }},
            {[&] { controller->setShowPeriod(36, true); },
             [](const FinancingChoices& c) {
                 return c.showPeriod[2];
             }},
            {[&] { controller->setShowPeriod(48, true); },
             [](const FinancingChoices& c) {
                 return c.showPeriod[3];
             }},
            {[&] { controller->setShowPeriod(60, true); },
             [](const FinancingChoices& c) {
                 return c.showPeriod[4];
             }},
        };
    for (std::size_t i = 0; i < switches.size(); ++i) {
        switches[i].first();
        // The size must grow by exactly one per switch, which rules out a missing save as well as
        // a double one. It is fatal because back() on an empty vector is undefined.
        ASSERT_EQ(store.saved.size(), i + 1);
        EXPECT_TRUE(switches[i].second(store.saved.back())) << "switch " << i << " saved with its new value";
        EXPECT_EQ(reports, static_cast<int>(i + 1));
    }
    // Switching the plan off keeps the stored rebate.
    EXPECT_TRUE(store.current.protexaRebate);

    // Written straight into the store, as if the notice had been there before the popover opened.
    store.current.selectionChanged = QStringLiteral("Partner no longer offered");
    controller->dismissSelectionBanner();
    EXPECT_EQ(store.current.selectionChanged, std::nullopt);
    // The count is still the 8 saves of the loop.
    EXPECT_EQ(store.saved.size(), switches.size()) << "the banner's close button saves nothing";
}
