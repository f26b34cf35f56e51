#pragma once

#include "financing/ProtexaProductInfo.h"
#include "models/Decimal.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace tivora {

// The calculator's input for one product, built by the search view from the product and the user's
// financing settings.
struct FinancingCalculationRequest {
    Decimal product_price; // without VAT; 0 when the product has no price
    QString product_category;
    QString product_subcategory;
    QString tenant_id; // carried; the calculator does not use it
    QString financing_partner;
    QString offer;
    bool forward_trade_in = false; // residual values apply only when set
    QList<std::int64_t> periods;   // terms in months, in the order options are produced
    std::optional<ProtexaProductInfo> protexa_product;
    bool include_protexa_override = false; // the user's Protexa switch
    bool protexa_rebate = false;           // halves the plan's price

    bool operator==(const FinancingCalculationRequest&) const = default;
};

} // namespace tivora
