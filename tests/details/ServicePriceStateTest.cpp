/*
 * Checks how a flat list of service prices becomes sorted categories, models, per-model groups and
 * formatted price texts. The fixture supplies a temporary defaults file, fresh settings and a fake
 * source that records the tenant it is asked for, and makeState wires these into a state. The
 * selection tests skip the source and hand a result to handleServicePricesResult, then read the
 * selection back. The loading tests go through loadServicePrices and need the event loop to run
 * before the answer takes effect. The helpers for icons, symbols and formatting are static and are
 * tested without the fixture.
 */
#include "details/ServicePriceState.h"

#include "platform/UserDefaults.h"
#include "services/ServicePriceService.h"
#include "settings/UserSettings.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace tivora;

namespace {

// Texts are decoded as UTF-8, so escaped bytes in a test reach the state as the characters they
// encode. The two default amounts differ, so a mix-up of the price with and without tax would
// show.
ServicePrice price(const char* id, const char* category, const char* model, const char* repair,
                   double withoutVAT = 80, double withVAT = 100, const char* currency = "SEK") {
    ServicePrice p;
    p.id = QString::fromUtf8(id);
    p.category = QString::fromUtf8(category);
    p.model = QString::fromUtf8(model);
    p.repair = QString::fromUtf8(repair);
    p.price_before_tax = withoutVAT;
    p.price = withVAT;
    p.currency = QString::fromUtf8(currency);
    return p;
}

class ServicePriceStateTest : public ::testing::Test {
protected:
    QTemporaryDir home;
    // Members are built from top to bottom, so home has to stay above defaults, which takes its
    // path from it. Destruction runs the other way round, and the folder goes last.
    UserDefaults defaults{home.filePath(QStringLiteral("defaults.conf"))};
    std::unique_ptr<UserSettings> settings = UserSettings::makeFreshGeneralDefaults();
    QStringList askedTenants;
    // While this is empty the fake source records the tenant but never calls back, which leaves a
    // load pending for as long as a test needs.
    std::optional<ServicePriceState::Result> answer;

    // The state gets a bare settings pointer and a lambda that captures the fixture, so it must be
    // destroyed before the fixture. The lambda calls done inside the request itself, the earliest
    // moment at which a source can answer.
    std::unique_ptr<ServicePriceState> makeState() {
        return std::make_unique<ServicePriceState>(
            settings.get(),
            [this](const QString& tenant, std::function<void(ServicePriceState::Result)> done) {
                askedTenants << tenant;
                if (answer) {
                    done(*answer);
                }
            },
            defaults);
    }

    // Two categories; "iPhone 15" has repairs in both.
    static QList<ServicePrice> twoCategories() {
        // Categories and models arrive unsorted and with repeats, so the expected lists prove both
        // sorting and the removal of duplicates. Ids 1, 4 and 6 belong to "iPhone 15", and 4 is
        // the one filed under "iPad".
        return {price("1", "iPhone", "iPhone 15", "Screen replacement"),
                price("2", "iPhone", "iPhone 14", "Battery replacement"),
                price("3", "iPad", "iPad Air", "Display"),
                price("4", "iPad", "iPhone 15", "Charging port"),
                price("5", "iPad", "iPad Air", "Camera"),
                price("6", "iPhone", "iPhone 15", "Battery")};
    }
};

// Keeps the order of the rows, so a comparison checks the sequence as well as which prices are
// present.
QStringList ids(const QList<ServicePrice>& prices) {
    QStringList out;
    for (const ServicePrice& p : prices) {
        out << p.id;
    }
    return out;
}

} // namespace

TEST_F(ServicePriceStateTest, TheStagedServiceEndsInTheUnavailableErrorInALaterTurn) {
    settings->setDefaultTenant(QStringLiteral("dk"));
    ServicePriceState state(settings.get(), ServicePriceState::sourceFor(ServicePriceService::shared()),
                            defaults);
    EXPECT_TRUE(state.isLoading()); // from construction on
    state.loadServicePrices();
    EXPECT_TRUE(state.isLoading()) << "the answer is never handled inline";
    // Nothing changes until the event loop turns; this call delivers the queued answer and ends
    // the loading state.
    QCoreApplication::processEvents();
    EXPECT_FALSE(state.isLoading());
    EXPECT_EQ(state.errorMessage(), QStringLiteral("Error: Not available in this version."));
    EXPECT_TRUE(state.availableCategories().isEmpty());
    EXPECT_TRUE(state.modelsForSelectedCategory().isEmpty());
}

TEST_F(ServicePriceStateTest, ALoadAsksForTheSettingsTenantAndIsDroppedWhenTheScreenIsGone) {
    settings->setDefaultTenant(QStringLiteral("fi"));
    answer = ServicePriceState::Result(twoCategories());
    auto state = makeState();
    state->loadServicePrices();
    // The source has already answered inside loadServicePrices, but the handling is still queued.
    // Destroying the state here puts its end exactly between the answer and its delivery.
    state.reset();
    QCoreApplication::processEvents(); // must not touch the destroyed state
    EXPECT_EQ(askedTenants, QStringList{QStringLiteral("fi")});
}

TEST_F(ServicePriceStateTest, ASuccessfulLoadSelectsTheFirstCategoryAndItsFirstModel) {
    auto state = makeState();
    state->handleServicePricesResult(twoCategories());
    EXPECT_FALSE(state->errorMessage());
    EXPECT_EQ(state->availableCategories(), (QStringList{"iPad", "iPhone"}));
    EXPECT_EQ(state->availableModels(), (QStringList{"iPad Air", "iPhone 14", "iPhone 15"}));
    // First means first after sorting: the price delivered first is an "iPhone" one, but "iPad"
    // sorts ahead because "a" comes before "h".
    EXPECT_EQ(state->selectedCategory(), QStringLiteral("iPad"));
    EXPECT_EQ(state->modelsForSelectedCategory(), (QStringList{"iPad Air", "iPhone 15"}));
    EXPECT_EQ(state->selectedModel(), QStringLiteral("iPad Air"));
    // There is one group for each distinct model across both categories, in the order of
    // availableModels, so index 2 is "iPhone 15".
    ASSERT_EQ(state->priceGroups().size(), 3);
    EXPECT_EQ(state->priceGroups()[2].model, QStringLiteral("iPhone 15"));
    EXPECT_EQ(ids(state->priceGroups()[2].prices), (QStringList{"1", "4", "6"}));

    // A chip selects its category's first model even when the current one also has prices there.
    state->selectModel(QStringLiteral("iPhone 15"));
    state->selectCategory(QStringLiteral("iPhone"));
    EXPECT_EQ(state->selectedModel(), QStringLiteral("iPhone 14"));
    state->selectModel(QStringLiteral("iPhone 15"));
    // Every category's repairs of the model, in loaded order.
    EXPECT_EQ(ids(state->pricesForSelectedModel()), (QStringList{"1", "4", "6"}));
    // A category without prices is accepted, but it has no first model, so the model becomes an
    // empty string and no prices match.
    state->selectCategory(QStringLiteral("Mac"));
    EXPECT_EQ(state->selectedModel(), QString());
    EXPECT_TRUE(state->pricesForSelectedModel().isEmpty());
}

TEST_F(ServicePriceStateTest, ListsSortByCodePointNotByLocale) {
    auto state = makeState();
    // The escaped models are U+1F600 and U+FF21. UTF-16 stores the first as a surrogate pair
    // starting with 0xD83D, which is below 0xFF21, so a plain comparison of units would swap the
    // two.
    state->handleServicePricesResult(QList<ServicePrice>{
        price("1", "b", "Z", "x"), price("2", "B", "a", "x"), price("3", "Ä", "\xF0\x9F\x98\x80", "x"),
        price("4", "b", "\xEF\xBC\xA1", "x"), price("5", "B", "Z", "x")});
    EXPECT_EQ(state->availableCategories(), (QStringList{"B", "b", "Ä"}));
    // U+FF21 before U+1F600: code points, not UTF-16 units.
    EXPECT_EQ(state->availableModels(), (QStringList{"Z", "a", QString::fromUtf8("\xEF\xBC\xA1"),
                                                     QString::fromUtf8("\xF0\x9F\x98\x80")}));
    EXPECT_EQ(state->selectedCategory(), QStringLiteral("B"));
    // Category "B" holds "a" from id 2 and "Z" from id 5. "Z" is 0x5A and "a" is 0x61, so the
    // upper case letter comes first.
    EXPECT_EQ(state->modelsForSelectedCategory(), (QStringList{"Z", "a"}));
}

TEST_F(ServicePriceStateTest, EmptyOrFailedLoadsKeepTheEarlierSelection) {
    auto state = makeState();
    state->handleServicePricesResult(twoCategories());
    state->selectCategory(QStringLiteral("iPhone"));

    state->loadServicePrices(); // no answer: stays loading
    EXPECT_TRUE(state->isLoading());
    EXPECT_FALSE(state->errorMessage());
    // A failure only sets the message, with "Error: " put before the source's text. The six loaded
    // prices and the selection stay.
    state->handleServicePricesResult(makeUnexpected(QStringLiteral("offline")));
    EXPECT_EQ(state->errorMessage(), QStringLiteral("Error: offline"));
    EXPECT_EQ(state->selectedCategory(), QStringLiteral("iPhone"));
    EXPECT_EQ(state->servicePrices().size(), 6);

    // An empty list is a successful answer with a message of its own, without the prefix. Unlike a
    // failure it replaces the prices, so the model list empties while the selected names remain.
    state->handleServicePricesResult(QList<ServicePrice>{});
    EXPECT_EQ(state->errorMessage(), QStringLiteral("No service prices available"));
    EXPECT_EQ(state->selectedCategory(), QStringLiteral("iPhone"));
    EXPECT_EQ(state->selectedModel(), QStringLiteral("iPhone 14"));
    EXPECT_TRUE(state->availableModels().isEmpty());
}

TEST_F(ServicePriceStateTest, TheVATSwitchHasItsOwnRememberedKey) {
    auto state = makeState();
    state->handleServicePricesResult(
        QList<ServicePrice>{price("1", "iPhone", "iPhone 15", "Battery", 400, 500)});
    EXPECT_TRUE(state->showVAT()); // absent key
    const QString withVAT = state->priceText(state->pricesForSelectedModel().first());
    state->toggleVAT();
    EXPECT_FALSE(state->showVAT());
    // The new value is stored as soon as the switch is toggled, with no separate save step.
    EXPECT_EQ(defaults.value(ServicePriceState::showVATKey), QVariant(false));
    EXPECT_TRUE(settings->showPriceWithVAT()) << "the settings record's flag stays as it is";
    const ServicePrice row = state->pricesForSelectedModel().first();
    // With the switch off the text comes from price_before_tax, here 400 instead of 500.
    EXPECT_EQ(state->priceText(row), ServicePriceState::formatPrice(400, QStringLiteral("SEK")));
    EXPECT_NE(state->priceText(row), withVAT);

    UserDefaults reopened(defaults.filePath()); // a later run
    // The empty source is enough because this state never loads; only the remembered switch is
    // read.
    ServicePriceState later(settings.get(), {}, reopened);
    EXPECT_FALSE(later.showVAT());
    later.toggleVAT();
    EXPECT_TRUE(later.showVAT());
}

TEST(ServicePriceStateStatic, IconForRepair) {
    // Matching ignores case and looks for keywords anywhere in the text. Since the first keyword
    // that matches wins, reordering the checks can change the icon of a repair that names two
    // parts. Text without a keyword, the empty one included, gets the wrench.
    const std::pair<const char*, const char*> cases[] = {
        {"Charging port repair", "bolt.fill"},
        {"Screen and battery", "battery.100"}, // battery is tested first
        {"Support visit", "bolt.fill"},        // "port" inside a word
        {"DISPLAY replacement", "iphone"},
        {"Rear camera", "camera"},
        {"Audio jack", "speaker.wave.3"},
        {"Side button", "button.programmable"},
        {"Liquid damage", "drop.fill"},
        {"Diagnostics", "wrench.and.screwdriver"},
        {"", "wrench.and.screwdriver"},
    };
    for (const auto& [repair, symbol] : cases) {
        EXPECT_EQ(ServicePriceState::iconForRepair(QString::fromUtf8(repair)), QLatin1String(symbol))
            << repair;
    }
}

TEST(ServicePriceStateStatic, CurrencySymbolMapsOnlyExactCodes) {
    EXPECT_EQ(ServicePriceState::currencySymbol(QStringLiteral("EUR")), QStringLiteral("€"));
    for (const char* code : {"SEK", "DKK", "NOK"}) {
        EXPECT_EQ(ServicePriceState::currencySymbol(QLatin1String(code)), QStringLiteral("kr"));
    }
    // Anything but an exact upper case match comes back unchanged, including the empty code.
    for (const char* code : {"sek", "USD", ""}) {
        EXPECT_EQ(ServicePriceState::currencySymbol(QLatin1String(code)), QLatin1String(code));
    }
}

TEST(ServicePriceStateStatic, FormatPriceRoundsHalfToEvenInTheCurrencysLocale) {
    struct Case {
        double amount;
        const char* code;
        const char* locale;
        double whole;
    };
    // The last field is the amount after rounding. 1234.5 and 1235.5 are both ties and go to the
    // even neighbours 1234 and 1236, and 0.5 goes to 0; 1499.4 and 999.51 are no ties and round to
    // the nearest whole number.
    const Case cases[] = {
        {1234.5, "EUR", "fr_FR", 1234}, {1235.5, "EUR", "fr_FR", 1236}, {2.5, "SEK", "sv_SE", 2},
        {1499.4, "DKK", "da_DK", 1499}, {999.51, "NOK", "nb_NO", 1000}, {0.5, "SEK", "sv_SE", 0},
    };
    for (const Case& c : cases) {
        const QLocale locale{QLatin1String(c.locale)};
        // The en_US locale passed in must have no effect here, because these currencies bring
        // their own. The expected text is built by QLocale too, so the test fixes the locale and
        // the whole amount and not the exact spacing or separators.
        EXPECT_EQ(
            ServicePriceState::formatPrice(c.amount, QLatin1String(c.code), QLocale(QStringLiteral("en_US"))),
            locale.toCurrencyString(c.whole, locale.currencySymbol(), 0))
            << c.amount << " " << c.code;
    }
    // Outside the table: the current locale's format, with the price's own currency.
    const QLocale us(QStringLiteral("en_US"));
    // The dollar sign appears here although currencySymbol returns "USD" unchanged, so formatPrice
    // does not simply reuse that result. 10.5 is a tie and becomes 10.
    EXPECT_EQ(ServicePriceState::formatPrice(10.5, QStringLiteral("USD"), us),
              us.toCurrencyString(10.0, "$", 0));
    EXPECT_EQ(ServicePriceState::formatPrice(10.5, QStringLiteral("GBP"), us),
              us.toCurrencyString(10.0, "GBP", 0));
    const QLocale german(QStringLiteral("de_DE"));
    EXPECT_EQ(ServicePriceState::formatPrice(1234.5, QStringLiteral("CHF"), german),
              german.toCurrencyString(1234.0, "CHF", 0));
    EXPECT_FALSE(ServicePriceState::formatPrice(-0.4, QStringLiteral("SEK")).contains(QLatin1Char('-')));
}
