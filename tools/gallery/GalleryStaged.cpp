// Gallery pages of the staged screens, shown with sample data as a working data source would deliver
// it: the popular-accessories popover, the service-price screen and the financing settings popover.
#include "GalleryRegistry.h"
#include "details/ui/PopularAccessoriesPopover.h"
#include "details/ui/ServicePriceView.h"
#include "financing/FinancingCache.h"
#include "financing/ui/FinancingSettingsPopover.h"
#include "models/FeaturesUnavailable.h"
#include "platform/UserDefaults.h"
#include "settings/UserSettings.h"

#include <QDir>
#include <QPromise>

using namespace tivora;

namespace {

PopularAccessoriesState::Source accessories(std::optional<PopularAccessoriesState::Result> answer) {
    return [answer](const QString&, const QString&) {
        if (!answer) {
            auto promise = std::make_shared<QPromise<PopularAccessoriesState::Result>>();
            promise->start(); // never finishes: stays loading
            // Keeps the promise alive for the rest of the run. Destroying an unfinished QPromise
            // cancels and finishes its future, which would end the loading state the page is there
            // to show.
            static std::vector<std::shared_ptr<QPromise<PopularAccessoriesState::Result>>> held;
            held.push_back(promise);
            return promise->future();
        }
        // The future is already finished when the caller gets it, but the state may pick up the
        // result later, so pages with an answer still use accessoriesLoaded().
        return QtFuture::makeReadyFuture(*answer);
    };
}

// Ordered by falling number, 148 down to 12. The last name is long enough to test wrapping or
// cutting off and holds an ampersand.
QList<PopularAccessoryItem> sampleAccessories() {
    return {
        {QStringLiteral("MT3J3ZM/A"), QStringLiteral("iPhone 15 Pro Silicone Case with MagSafe – Storm Blue"),
         QStringLiteral("iPhone"), QStringLiteral("Cases"), 148},
        {QStringLiteral("MX6X3ZM/A"), QStringLiteral("USB-C to Lightning Cable (1 m)"),
         QStringLiteral("Accessories"), QStringLiteral("Cables"), 97},
        {QStringLiteral("MHJA3ZM/A"), QStringLiteral("20W USB-C Power Adapter"),
         QStringLiteral("Accessories"), QStringLiteral("Power"), 64},
        {QStringLiteral("SP-GLASS-15P"),
         QStringLiteral(
             "Screen protector, tempered glass, with an installation frame for a bubble-free fit & "
             "a cleaning kit"),
         QStringLiteral("Accessories"), QStringLiteral("Protection"), 12},
    };
}

// The answer picks the state: nullopt for loading, an error for unavailable, a list for data. An
// empty list is a valid answer and not the same as nullopt.
PopularAccessoriesPopover* accessoriesPage(std::optional<PopularAccessoriesState::Result> answer,
                                           bool details) {
    auto* popover = new PopularAccessoriesPopover(QStringLiteral("se"), QStringLiteral("iPhone"),
                                                  QStringLiteral("iPhone 15 Pro"), QStringLiteral("Lund"),
                                                  accessories(answer));
    if (details) {
        // Covers only two of the four sample codes, so the page shows rows with and without
        // details side by side. The codes must match those in sampleAccessories().
        popover->state().setDetails(
            {{QStringLiteral("MT3J3ZM/A"), {*Decimal::parse(QStringLiteral("599")), 14, 2}},
             {QStringLiteral("MX6X3ZM/A"), {*Decimal::parse(QStringLiteral("249.50")), 3, 3}}},
            true);
        popover->copyProductCode(QStringLiteral("MX6X3ZM/A"));
    }
    return popover;
}

// Casts without a check, so it fits only pages made by accessoriesPage(). The loading page must
// not use it, as it would stay false.
bool accessoriesLoaded(QWidget* widget) {
    return !static_cast<PopularAccessoriesPopover*>(widget)->state().isLoading();
}

// A file of its own in the temporary directory keeps the gallery away from the standard store. The
// file can outlast the run, so values from an earlier run may be read back.
UserDefaults& galleryDefaults() {
    static UserDefaults defaults(QDir::temp().filePath(QStringLiteral("tivora-gallery-defaults.conf")));
    return defaults;
}

// Built on first use and then shared, so setters called for one page also affect pages built
// later. The partner and offer chosen here must be among those financingLoaders() returns, or the
// selection would match no entry.
UserSettings& gallerySettings() {
    static std::unique_ptr<UserSettings> settings = [] {
        auto made = UserSettings::makeFreshGeneralDefaults();
        made->setUserId(QStringLiteral("gallery"));
        made->setSelectedFinancingPartner(QStringLiteral("Resurs Bank"));
        made->setSelectedFinancingOffer(QStringLiteral("0% 24 months"));
        made->setForwardTradeIn(true);
        made->setShowFinancing24(true);
        made->setShowFinancing36(true);
        return made;
    }();
    return *settings;
}

ServicePrice price(const char* id, const char* category, const char* model, const char* repair,
                   double withVAT, const char* currency = "SEK") {
    ServicePrice p;
    p.id = QString::fromLatin1(id);
    p.category = QString::fromUtf8(category);
    p.model = QString::fromUtf8(model);
    p.repair = QString::fromUtf8(repair);
    p.price = withVAT;
    // Takes the 25 percent VAT off again, as 0.8 is 1 / 1.25: 3490 becomes 2792, and a price of 0
    // stays 0.
    p.price_before_tax = withVAT * 0.8;
    p.currency = QString::fromLatin1(currency);
    return p;
}

// With no answer, the completion is dropped and the screen stays loading; otherwise it is called
// straight away, within the request.
ServicePriceState::Source servicePrices(std::optional<ServicePriceState::Result> answer) {
    return [answer](const QString&, std::function<void(ServicePriceState::Result)> done) {
        if (answer) {
            done(*answer);
        }
    };
}

// One model has seven repairs and others have one, and the same repair name occurs under two
// models, so grouping and repeated names both show. One price is 0. The currency changes the label
// only; the amounts are the same for each.
QList<ServicePrice> samplePrices(const char* currency) {
    return {price("1", "iPhone", "iPhone 15 Pro", "Screen replacement", 3490, currency),
            price("2", "iPhone", "iPhone 15 Pro", "Battery replacement", 1190.5, currency),
            price("3", "iPhone", "iPhone 15 Pro", "Rear camera", 2290, currency),
            price("4", "iPhone", "iPhone 15 Pro", "Charging port", 1490, currency),
            price("5", "iPhone", "iPhone 15 Pro", "Liquid damage assessment", 495, currency),
            price("6", "iPhone", "iPhone 15 Pro", "Side button", 890, currency),
            price("7", "iPhone", "iPhone 15 Pro", "Diagnostics", 0, currency),
            price("8", "iPhone", "iPhone 14", "Screen replacement", 2990, currency),
            price("9", "iPad", "iPad Air 11\" M2", "Display", 4990, currency),
            price("10", "Mac", "MacBook Air 13\" M3", "Keyboard & top case", 5490, currency),
            price("11", "Watch", "Apple Watch Series 9", "Speaker", 1290, currency)};
}

bool pricesLoaded(QWidget* widget) {
    return !static_cast<ServicePriceView*>(widget)->state().isLoading();
}

// Separate from the shared cache of the application, but common to the financing pages here, so
// what one page stores is present for the next.
FinancingCache& galleryCache() {
    static FinancingCache cache;
    return cache;
}

// With staged set, the partner request fails as unavailable; without it, two names come back. The
// offers loader ignores the flag.
FinancingSettingsController::Loaders financingLoaders(bool staged) {
    FinancingSettingsController::Loaders loaders;
    loaders.partners = [staged](const QString&, QObject* context, FinancingService::NamesCompletion done) {
        // Queued, so the completion runs from the event loop after the popover's constructor has
        // returned. With context as receiver, Qt drops the call if that object is gone by then.
        QMetaObject::invokeMethod(
            context,
            [staged, done] {
                if (staged) {
                    done(makeUnexpected(Features::Unavailable{}));
                } else {
                    done(QStringList{QStringLiteral("Resurs Bank"), QStringLiteral("Svea")});
                }
            },
            Qt::QueuedConnection);
    };
    loaders.offers = [](const QString&, const QString&, QObject* context,
                        FinancingService::NamesCompletion done) {
        QMetaObject::invokeMethod(
            context,
            [done] {
                done(QStringList{QStringLiteral("0% 24 months"), QStringLiteral("Flex 36")});
            },
            Qt::QueuedConnection);
    };
    return loaders;
}

// Needed because the partner answer arrives through the event loop; right after construction the
// popover has none yet.
bool financingLoaded(QWidget* widget) {
    return !static_cast<FinancingSettingsPopover*>(widget)->controller().isLoadingPartners();
}

const gallery::Registration pages([](gallery::Registry& registry) {
    // No readiness check here: the source does not finish, so waiting for it would not end.
    registry.add({QStringLiteral("staged-accessories-loading"), {}, [] {
                      return accessoriesPage(std::nullopt, false);
                  }});
    registry.add(
        {QStringLiteral("staged-accessories-unavailable"),
         {},
         [] { return accessoriesPage(makeUnexpected(Features::Unavailable().description()), false); },
         false,
         accessoriesLoaded});
    registry.add({QStringLiteral("staged-accessories-empty"),
                  {},
                  [] { return accessoriesPage(QList<PopularAccessoryItem>{}, false); },
                  false,
                  accessoriesLoaded});
    for (bool dark : {false, true}) {
        registry.add({dark ? QStringLiteral("staged-accessories-list-dark")
                           : QStringLiteral("staged-accessories-list"),
                      {},
                      [] { return accessoriesPage(sampleAccessories(), true); },
                      dark,
                      accessoriesLoaded});
    }
    // The first two samples without details, for a short list beside the longer one above.
    registry.add({QStringLiteral("staged-accessories-two"),
                  {},
                  [] { return accessoriesPage(sampleAccessories().mid(0, 2), false); },
                  false,
                  accessoriesLoaded});

    const QSize screen(600, 640);
    registry.add({QStringLiteral("staged-service-prices-unavailable"), screen,
                  [] {
                      return new ServicePriceView(
                          [] {}, &gallerySettings(),
                          servicePrices(makeUnexpected(Features::Unavailable().description())),
                          galleryDefaults());
                  },
                  false, pricesLoaded});
    registry.add({QStringLiteral("staged-service-prices-loading"), screen, [] {
                      return new ServicePriceView([] {}, &gallerySettings(), servicePrices(std::nullopt),
                                                  galleryDefaults());
                  }});
    for (const char* currency : {"SEK", "EUR"}) {
        for (bool dark : {false, true}) {
            // Gives four names: "sek", "sek-dark", "eur" and "eur-dark" after the common start.
            // Both values go into one arg() call, which fills the two places together.
            registry.add({QStringLiteral("staged-service-prices-%1%2")
                              .arg(QString::fromLatin1(currency).toLower(),
                                   dark ? QStringLiteral("-dark") : QString()),
                          screen,
                          [currency] {
                              // Captures a pointer to a string literal, which lives as long as the
                              // program, so the factory can run long after the loop has ended.
                              return new ServicePriceView([] {}, &gallerySettings(),
                                                          servicePrices(samplePrices(currency)),
                                                          galleryDefaults());
                          },
                          dark, pricesLoaded});
        }
    }

    // Taken from the popover's own constants, so the page follows if they change.
    const QSize financing(FinancingSettingsPopover::popoverWidth, FinancingSettingsPopover::popoverHeight);
    registry.add({QStringLiteral("staged-financing-settings-unavailable"), financing,
                  [] {
                      return new FinancingSettingsPopover(
                          &gallerySettings(), QStringLiteral("se"), false, [] {}, financingLoaders(true),
                          galleryCache(), [] {});
                  },
                  false, financingLoaded});
    for (bool dark : {false, true}) {
        registry.add({dark ? QStringLiteral("staged-financing-settings-dark")
                           : QStringLiteral("staged-financing-settings"),
                      financing,
                      [] {
                          auto& settings = gallerySettings();
                          // Set before the popover is built, so the message is there from the
                          // start. It stays in the shared settings, and financing pages built
                          // after this one find it too.
                          settings.setFinancingSelectionChanged(
                              QStringLiteral("Your partner's offers changed: choose an offer again."));
                          auto* popover = new FinancingSettingsPopover(
                              &settings, QStringLiteral("se"), true, [] {}, financingLoaders(false),
                              galleryCache(), [] {});
                          return popover;
                      },
                      dark, financingLoaded});
    }
});

} // namespace
