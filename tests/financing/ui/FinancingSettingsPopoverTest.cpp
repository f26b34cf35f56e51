/*
 * Tests the settings popover with real widgets, real user settings and their store. The first test
 * follows a partner choice from the combo box into the settings, the stored record and the report;
 * the second shows a failed load as text in the popover.
 */
#include "financing/ui/FinancingSettingsPopover.h"

#include "financing/FinancingCache.h"
#include "financing/FinancingService.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "settings/UserSettings.h"
#include "settings/UserSettingsStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QTest>
#include <gtest/gtest.h>

using namespace tivora;

TEST(FinancingSettingsPopoverTest, AChosenPartnerIsSavedInTheSettingsAndReported) {
    NotificationCenter notifications;
    UserSettingsStore store(UserDefaults::standard(), notifications);
    auto settings = store.makeFreshGeneralDefaults();
    settings->setUserId(QStringLiteral("popover-test"));
    settings->setSelectedFinancingOffer(QStringLiteral("Old offer"));
    FinancingCache cache;
    int reports = 0;
    FinancingSettingsController::Loaders loaders;
    // Answers through the event queue, so the names arrive after the popover is built, and Qt
    // drops the call if the context has been destroyed.
    loaders.partners = [](const QString&, QObject* context, FinancingService::NamesCompletion done) {
        QMetaObject::invokeMethod(
            context,
            [done] {
                done(QStringList{QStringLiteral("Resurs"), QStringLiteral("Svea & Co")});
            },
            Qt::QueuedConnection);
    };
    QStringList offersAskedFor;
    // Notes the request but never completes it, which leaves the offer list unfilled throughout
    // this test.
    loaders.offers = [&offersAskedFor](const QString& partner, const QString&, QObject*,
                                       FinancingService::NamesCompletion) {
        offersAskedFor << partner;
    };
    FinancingSettingsPopover popover(
        settings.get(), QStringLiteral("se"), false, [&reports] { ++reports; }, loaders, cache, [] {});
    popover.show();
    QApplication::processEvents();

    auto* partner = popover.findChild<QComboBox*>(QStringLiteral("partnerPicker"));
    auto* offer = popover.findChild<QComboBox*>(QStringLiteral("offerPicker"));
    // Two partners plus the entry for no partner, so index 2 is the second partner.
    ASSERT_EQ(partner->count(), 3);
    // The ampersand must survive unchanged, both in the list and later in the stored value.
    EXPECT_EQ(partner->itemText(2), QStringLiteral("Svea & Co"));
    EXPECT_FALSE(offer->isEnabled());
    EXPECT_EQ(reports, 0) << "filling the lists is no choice of the user";
    // The popover was made with the plan switched off by its third argument, so the checkbox is
    // not created at all.
    EXPECT_EQ(popover.findChild<QCheckBox*>(QStringLiteral("includeProtexa")), nullptr);

    partner->setCurrentIndex(2);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits it
    // itself.
    Q_EMIT partner->activated(2);
    EXPECT_EQ(settings->selectedFinancingPartner(), QStringLiteral("Svea & Co"));
    EXPECT_EQ(settings->selectedFinancingOffer(), std::nullopt);
    EXPECT_EQ(offersAskedFor, QStringList{QStringLiteral("Svea & Co")});
    EXPECT_EQ(reports, 1);
    const auto stored = store.storedRecord(settings->storageKey());
    ASSERT_TRUE(stored);
    // Decoding the stored record proves that the choice was really saved and not just changed in
    // the live settings object.
    auto decoded = UserSettings::decode(*stored);
    ASSERT_TRUE(decoded);
    EXPECT_EQ((*decoded)->selectedFinancingPartner(), QStringLiteral("Svea & Co"));

    auto* tradeIn = popover.findChild<QCheckBox*>(QStringLiteral("forwardTradeIn"));
    auto* badge = popover.findChild<QLabel*>(QStringLiteral("residualBadge"));
    EXPECT_FALSE(badge->isVisible());
    // Clicks near the left edge, on the box itself. A checkbox can be wider than its box and
    // label, and a click on the empty part would not toggle it.
    QTest::mouseClick(tradeIn, Qt::LeftButton, {}, QPoint(8, tradeIn->height() / 2));
    EXPECT_TRUE(settings->forwardTradeIn());
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(reports, 2);
}

TEST(FinancingSettingsPopoverTest, TheStagedServiceShowsItsErrorUnderTheHeader) {
    NotificationCenter notifications;
    UserSettingsStore store(UserDefaults::standard(), notifications);
    auto settings = store.makeFreshGeneralDefaults();
    settings->setUserId(QStringLiteral("popover-test"));
    FinancingCache cache;
    FinancingSettingsPopover popover(
        settings.get(), QStringLiteral("se"), false, [] {},
        FinancingSettingsController::loadersFor(FinancingService::shared()), cache, [] {});
    popover.show();
    // Looked up once, before the error arrives, so the label has to exist from the start and
    // merely become visible.
    auto* error = popover.findChild<QLabel*>(QStringLiteral("loadError"));
    // The failure is delivered through the event loop, which this wait keeps running.
    ASSERT_TRUE(QTest::qWaitFor([error] { return error->isVisible(); }, 5000));
    EXPECT_EQ(error->text(), QStringLiteral("Error: Not available in this version."));
    // The controls stand 16 apart, as in the other settings popovers.
    EXPECT_EQ(popover.layout()->spacing(), 16);
}
