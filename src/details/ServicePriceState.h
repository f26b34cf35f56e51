#pragma once

#include "models/Expected.h"
#include "models/ServicePrice.h"
#include "models/ServicePriceGroup.h"

#include <QList>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tivora {

class ServicePriceService;
class UserDefaults;
class UserSettings;

// The state and logic of the service-price screen: the load, the category and model choices, the VAT
// switch and the texts of a price row. ServicePriceView draws it and forwards clicks. Main thread only.
class ServicePriceState : public QObject {
    Q_OBJECT

public:
    using Result = Expected<QList<ServicePrice>, QString>; // error: localized description
    // Asks for a tenant's prices; the completion may run on any thread, even inline.
    using Source = std::function<void(const QString& tenant, std::function<void(Result)>)>;
    // The service-price service's request (staged: it fails at once as not available in this version).
    static Source sourceFor(const ServicePriceService& service);

    // The screen's own remembered VAT choice; no other part of the program reads it. It is not the
    // settings record's VAT flag.
    static inline const QString showVATKey = QStringLiteral("userSettings.showPricesWithVAT");

    // `settings` gives the tenant of each load; `defaults` holds the VAT choice.
    ServicePriceState(const UserSettings* settings, Source source, UserDefaults& defaults,
                      QObject* parent = nullptr);

    // Starts a load. Its answer is handled in a later turn of the event loop, never inside this call,
    // and not at all once this state is gone.
    void loadServicePrices();
    void handleServicePricesResult(Result result);

    bool isLoading() const { return m_isLoading; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    const QList<ServicePrice>& servicePrices() const { return m_servicePrices; }
    const QList<ServicePriceGroup>& priceGroups() const { return m_priceGroups; }
    const QStringList& availableCategories() const { return m_availableCategories; }
    const QStringList& availableModels() const { return m_availableModels; }
    const QString& selectedCategory() const { return m_selectedCategory; }
    const QString& selectedModel() const { return m_selectedModel; }

    // The models the menu offers: those of the selected category, or every model while none is selected.
    QStringList modelsForSelectedCategory() const;
    // The prices of the selected model, of every category, in loaded order.
    QList<ServicePrice> pricesForSelectedModel() const;

    // A chip: selects the category and the first of its models (none when it has none).
    void selectCategory(const QString& category);
    // The model menu.
    void selectModel(const QString& model);

    bool showVAT() const;
    // Flips the VAT choice and stores it at once.
    void toggleVAT();

    // The amount a row shows for the current VAT choice, formatted.
    QString priceText(const ServicePrice& price) const;

    // The symbol for a repair, from keywords in its lower-cased text.
    static QString iconForRepair(const QString& repair);
    // "€" for "EUR", "kr" for "SEK", "DKK" and "NOK" (exact codes); any other code as it stands.
    static QString currencySymbol(const QString& currencyCode);
    // The amount rounded half to even to whole units, written in the locale of its currency (EUR in
    // French, SEK Swedish, DKK Danish, NOK Norwegian Bokmål; any other code in `current`), with the
    // price's own currency.
    static QString formatPrice(double amount, const QString& currencyCode,
                               const QLocale& current = QLocale());

Q_SIGNALS:
    void changed();

private:
    QPointer<const UserSettings> m_settings;
    Source m_source;
    UserDefaults& m_defaults;

    QList<ServicePrice> m_servicePrices;
    QList<ServicePriceGroup> m_priceGroups;
    QString m_selectedModel;
    QString m_selectedCategory;
    bool m_isLoading = true;
    std::optional<QString> m_errorMessage;
    QStringList m_availableModels;
    QStringList m_availableCategories;
};

} // namespace tivora
