/*
 * Loads a tenant's service prices, derives the category and model choices from them and formats
 * the amounts. loadServicePrices() gives the source a completion that posts to the main queue,
 * where handleServicePricesResult() stores the rows first and then rebuilds the groups, the
 * choices and the selection from them. Choosing a category also moves the model to the first one
 * it offers, and pricesForSelectedModel() looks at the model alone. The VAT choice is kept in the
 * defaults store and not in a member, so each price text reads it from there.
 */
#include "details/ServicePriceState.h"

#include "models/PlainTextOrder.h"
#include "platform/MainQueue.h"
#include "platform/UserDefaults.h"
#include "services/ServicePriceService.h"
#include "settings/UserSettings.h"

#include <QSet>
#include <cmath>
#include <vector>

namespace tivora {

namespace {

// The distinct texts (first occurrence kept), in plain text order.
QStringList distinctSorted(const QList<ServicePrice>& prices, QString ServicePrice::*field,
                           const std::function<bool(const ServicePrice&)>& keep = {}) {
    // The set finds repeats and the vector holds the texts for sorting: rows with B, A, B collect
    // B, A and come out as A, B. The match is exact, so texts that differ only in case are both
    // kept.
    std::vector<QString> texts;
    QSet<QString> seen;
    for (const ServicePrice& price : prices) {
        // An empty keep function, the default, lets every row through.
        if (keep && !keep(price)) {
            continue;
        }
        const QString& text = price.*field;
        if (!seen.contains(text)) {
            seen.insert(text);
            texts.push_back(text);
        }
    }
    sortByPlainText(texts, [](const QString& text) { return text; });
    return QStringList(texts.begin(), texts.end());
}

} // namespace

ServicePriceState::Source ServicePriceState::sourceFor(const ServicePriceService& service) {
    // The service is captured by reference and must outlive the use of this source.
    return [&service](const QString& tenant, std::function<void(Result)> completion) {
        service.servicePrices(tenant, [completion = std::move(completion)](
                                          Expected<QList<ServicePrice>, Features::Unavailable> result) {
            if (result) {
                completion(Result(std::move(*result)));
            } else {
                completion(Result(makeUnexpected(result.error().description())));
            }
        });
    };
}

ServicePriceState::ServicePriceState(const UserSettings* settings, Source source, UserDefaults& defaults,
                                     QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_source(std::move(source))
    , m_defaults(defaults) {}

void ServicePriceState::loadServicePrices() {
    m_isLoading = true;
    m_errorMessage.reset();
    Q_EMIT changed();
    if (!m_source) {
        return;
    }
    // The tenant is read anew for each load, so a changed default counts from the next one.
    // m_settings is a QPointer, so settings that have been destroyed read as null here and do not
    // dangle.
    const QString tenant = m_settings ? m_settings->defaultTenant() : QString();
    // The answer may come inline or on any thread: it is always handled in a later turn on the main
    // thread, and dropped when the screen is gone by then.
    QPointer<ServicePriceState> guard(this);
    m_source(tenant, [guard](Result result) {
        MainQueue::post([guard, result = std::move(result)]() mutable {
            if (guard) {
                guard->handleServicePricesResult(std::move(result));
            }
        });
    });
}

void ServicePriceState::handleServicePricesResult(Result result) {
    m_isLoading = false;
    // A failure returns before the stored rows are touched, so prices and choices of an earlier
    // load remain beside the message.
    if (!result) {
        // The prefix stays English, as the other error lines of this screen's kind.
        m_errorMessage = QStringLiteral("Error: ") + result.error();
        Q_EMIT changed();
        return;
    }
    m_servicePrices = std::move(*result);
    m_priceGroups = ServicePriceService::groupByModel(m_servicePrices);
    m_availableCategories = distinctSorted(m_servicePrices, &ServicePrice::category);
    m_availableModels = distinctSorted(m_servicePrices, &ServicePrice::model);
    if (!m_availableCategories.isEmpty()) {
        // modelsForSelectedCategory() reads both the rows and the selected category, so both must
        // be set before the call. A reload that brings rows starts again at the first category,
        // whatever was chosen before.
        m_selectedCategory = m_availableCategories.first();
        const QStringList models = modelsForSelectedCategory();
        if (!models.isEmpty()) {
            m_selectedModel = models.first();
        }
    }
    if (m_servicePrices.isEmpty()) {
        m_errorMessage = tr("No service prices available", "Empty service prices error");
    }
    Q_EMIT changed();
}

QStringList ServicePriceState::modelsForSelectedCategory() const {
    if (m_selectedCategory.isEmpty()) {
        return m_availableModels;
    }
    const QString category = m_selectedCategory;
    return distinctSorted(m_servicePrices, &ServicePrice::model,
                          [&category](const ServicePrice& price) { return price.category == category; });
}

QList<ServicePrice> ServicePriceState::pricesForSelectedModel() const {
    QList<ServicePrice> prices;
    for (const ServicePrice& price : m_servicePrices) {
        if (price.model == m_selectedModel) {
            prices.append(price);
        }
    }
    return prices;
}

void ServicePriceState::selectCategory(const QString& category) {
    m_selectedCategory = category;
    // The former model is not kept, even when the new category has it too.
    const QStringList models = modelsForSelectedCategory();
    m_selectedModel = models.isEmpty() ? QString() : models.first();
    Q_EMIT changed();
}

void ServicePriceState::selectModel(const QString& model) {
    if (m_selectedModel != model) {
        m_selectedModel = model;
        Q_EMIT changed();
    }
}

bool ServicePriceState::showVAT() const {
    // A key that was never stored reads as an invalid QVariant and means that VAT is shown;
    // toBool() alone would turn it into false.
    const QVariant stored = m_defaults.value(showVATKey);
    return stored.isValid() ? stored.toBool() : true;
}

void ServicePriceState::toggleVAT() {
    // Going through showVAT() applies that default as well, so the first toggle with nothing
    // stored writes false.
    m_defaults.setValue(showVATKey, !showVAT());
    Q_EMIT changed();
}

QString ServicePriceState::priceText(const ServicePrice& price) const {
    return formatPrice(showVAT() ? price.price : price.price_before_tax, price.currency);
}

QString ServicePriceState::iconForRepair(const QString& repair) {
    static const std::pair<const char*, const char*> keywords[] = {
        {"battery", "battery.100"}, {"display", "iphone"},         {"screen", "iphone"},
        {"camera", "camera"},       {"speaker", "speaker.wave.3"}, {"audio", "speaker.wave.3"},
        {"charging", "bolt.fill"},  {"port", "bolt.fill"},         {"button", "button.programmable"},
        {"water", "drop.fill"},     {"liquid", "drop.fill"},
    };
    const QString text = repair.toLower();
    // The order of the table decides, not the position in the text: "Water in the speaker" gives
    // speaker.wave.3, because speaker stands before water. A text without a keyword gets the
    // wrench symbol.
    for (const auto& [keyword, symbol] : keywords) {
        if (text.contains(QLatin1String(keyword))) {
            return QString::fromLatin1(symbol);
        }
    }
    return QStringLiteral("wrench.and.screwdriver");
}

QString ServicePriceState::currencySymbol(const QString& currencyCode) {
    if (currencyCode == QLatin1String("EUR")) {
        return QStringLiteral("€");
    }
    if (currencyCode == QLatin1String("SEK") || currencyCode == QLatin1String("DKK") ||
        currencyCode == QLatin1String("NOK")) {
        return QStringLiteral("kr");
    }
    return currencyCode;
}

// An amount of 248.5 is written as 248 and 249.5 as 250, because ties go to the even number; Qt's
// own rounding would make the first one 249.
QString ServicePriceState::formatPrice(double amount, const QString& currencyCode, const QLocale& current) {
    // With USD and a Swedish current locale no branch below matches, so the layout stays Swedish.
    // That locale's own currency is SEK, so the text carries the code USD and not kr.
    QLocale locale = current;
    if (currencyCode == QLatin1String("EUR")) {
        locale = QLocale(QStringLiteral("fr_FR"));
    } else if (currencyCode == QLatin1String("SEK")) {
        locale = QLocale(QStringLiteral("sv_SE"));
    } else if (currencyCode == QLatin1String("DKK")) {
        locale = QLocale(QStringLiteral("da_DK"));
    } else if (currencyCode == QLatin1String("NOK")) {
        locale = QLocale(QStringLiteral("nb_NO"));
    }
    // Qt rounds ties away from zero; whole units are reached half to even on the value itself
    // (nearbyint in the default rounding mode), so Qt only writes an integral amount.
    double rounded = std::nearbyint(amount);
    // An amount of -0.4 rounds to negative zero, which compares equal to 0 and is replaced by the
    // plain one.
    if (rounded == 0) {
        rounded = 0; // no "-0"
    }
    // The price's own currency: the locale's symbol when it is the locale's currency, else the code
    // (a dollar sign in a US locale must not stand for another currency).
    QString symbol = locale.currencySymbol(QLocale::CurrencyIsoCode) == currencyCode
                         ? locale.currencySymbol(QLocale::CurrencySymbol)
                         : currencyCode;
    if (symbol.isNull()) {
        symbol = QStringLiteral(""); // a null symbol would make Qt write the locale's own currency
    }
    const QString text = locale.toCurrencyString(rounded, symbol, 0);
    // An empty text from Qt leads to the plain form below, which cuts the original amount toward
    // zero: 99.9 with EUR reads 99 €.
    if (!text.isEmpty()) {
        return text;
    }
    return QStringLiteral("%1 %2").arg(QString::number(static_cast<long long>(std::trunc(amount))),
                                       currencySymbol(currencyCode));
}

} // namespace tivora
