/*
 * Runs the price view against two sources, one after the other. The shared service yields an error
 * and the test checks that the placeholder takes the place of the chips; a fixed list of three
 * prices then leads through category chip, model menu and tax switch. Both views use the same
 * settings and the same defaults file in a temporary folder, so the steps build on one another and
 * their order matters.
 */
#include "details/ui/ServicePriceView.h"

#include "platform/UserDefaults.h"
#include "services/ServicePriceService.h"
#include "settings/UserSettings.h"
#include "support/DropdownDriver.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace tivora;

namespace {

// Builds a price with two different amounts, 500 and 400 before tax, so that the text on screen
// tells which of them is shown.
ServicePrice price(const char* id, const char* category, const char* model) {
    ServicePrice p;
    p.id = QString::fromLatin1(id);
    p.category = QString::fromLatin1(category);
    p.model = QString::fromLatin1(model);
    p.repair = QStringLiteral("Battery");
    p.price = 500;
    p.price_before_tax = 400;
    p.currency = QStringLiteral("SEK");
    return p;
}

// Returns the first visible button with exactly this text, or null. Hidden buttons are passed over
// because a replaced chip can remain a child of the view for a while.
QPushButton* chip(QWidget* view, const QString& text) {
    for (QPushButton* button : view->findChildren<QPushButton*>()) {
        if (button->text() == text && button->isVisible()) {
            return button;
        }
    }
    return nullptr;
}

} // namespace

TEST(ServicePriceViewTest, TheStagedServiceShowsItsErrorAndTheChipsChooseModels) {
    QTemporaryDir home;
    UserDefaults defaults(home.filePath(QStringLiteral("defaults.conf")));
    auto settings = UserSettings::makeFreshGeneralDefaults();
    {
        // The inner scope destroys this view before the second one is built on the same settings
        // and defaults.
        ServicePriceView view([] {}, settings.get(),
                              ServicePriceState::sourceFor(ServicePriceService::shared()), defaults);
        view.resize(600, 640);
        view.show();
        QApplication::processEvents();
        auto* error = view.findChild<QLabel*>(QStringLiteral("errorText"));
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->isVisible());
        EXPECT_EQ(error->text(), QStringLiteral("Error: Not available in this version."));
        EXPECT_TRUE(view.findChild<QLabel*>(QStringLiteral("modelPlaceholder"))->isVisible());
        EXPECT_FALSE(view.findChild<QScrollArea*>(QStringLiteral("categoryChips"))->isVisible());
    }

    // The list starts with iPhone 15, yet iPad Air is expected at first and iPhone 14 after the
    // iPhone chip, so the order of the input must not decide the choice.
    const QList<ServicePrice> prices = {price("1", "iPhone", "iPhone 15"), price("2", "iPad", "iPad Air"),
                                        price("3", "iPhone", "iPhone 14")};
    ServicePriceView view(
        [] {}, settings.get(),
        [prices](const QString&, std::function<void(ServicePriceState::Result)> done) { done(prices); },
        defaults);
    view.resize(600, 640);
    view.show();
    QApplication::processEvents();
    auto* picker = view.findChild<DropdownField*>(QStringLiteral("modelPicker"));
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->title(), QStringLiteral("iPad Air"));
    QPushButton* iPhone = chip(&view, QStringLiteral("iPhone"));
    ASSERT_TRUE(iPhone);
    QTest::mouseClick(iPhone, Qt::LeftButton);
    QApplication::processEvents(); // the clicked chip is replaced later
    EXPECT_EQ(picker->title(), QStringLiteral("iPhone 14"));
    PanelMenuWindow* menu = test::DropdownDriver::open(picker);
    ASSERT_NE(menu, nullptr);
    // The tick marks the current model, and iPad Air is absent because the menu holds the models
    // of the chosen category.
    EXPECT_EQ(test::DropdownDriver::rows(menu), (QStringList{"✓iPhone 14", "iPhone 15"}));
    ASSERT_TRUE(test::DropdownDriver::choose(menu, QStringLiteral("iPhone 15")));
    EXPECT_EQ(picker->title(), QStringLiteral("iPhone 15"));
    ASSERT_TRUE(
        test::DropdownDriver::choose(test::DropdownDriver::open(picker), QStringLiteral("iPhone 14")));
    QLabel* priceText = view.findChild<QLabel*>(QStringLiteral("priceText"));
    ASSERT_TRUE(priceText);
    EXPECT_EQ(priceText->text(), ServicePriceState::formatPrice(500, QStringLiteral("SEK")));
    QTest::mouseClick(view.findChild<QPushButton*>(QStringLiteral("vatSwitch")), Qt::LeftButton);
    // Looked up again instead of using priceText, so the check also holds if the switch replaces
    // the label.
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("priceText"))->text(),
              ServicePriceState::formatPrice(400, QStringLiteral("SEK")));
}
