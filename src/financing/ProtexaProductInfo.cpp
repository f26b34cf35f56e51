/*
 * Converts the product to and from JSON, using the same three keys in both directions.
 */
#include "financing/ProtexaProductInfo.h"

#include "financing/FinancingJsonReader.h"
#include "financing/FinancingJsonWriter.h"

namespace tivora {

Expected<ProtexaProductInfo, FinancingRecordError> ProtexaProductInfo::fromJson(const QJsonObject& object) {
    FinancingJsonReader in(object);
    ProtexaProductInfo product;
    product.mpn = in.text("mpn");
    product.before_tax_price = in.decimal("before_tax_price");
    product.name = in.optionalText("name");
    // Asked once after all fields are read: a reader error discards the whole product, so callers
    // never receive a partly read one.
    if (in.error()) {
        return makeUnexpected(*in.error());
    }
    return product;
}

QJsonObject ProtexaProductInfo::toJson() const {
    FinancingJsonWriter out;
    out.text("mpn", mpn);
    out.decimal("before_tax_price", before_tax_price);
    out.text("name", name);
    return out.object();
}

} // namespace tivora
