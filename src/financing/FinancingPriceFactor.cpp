/*
 * Maps a price-factor row to and from JSON with one reader or writer call per field, under the
 * field's own name. Both directions must list the same keys, because a required key that toJson
 * left out would make fromJson reject the object. Reading is all or nothing: the reader remembers
 * the first bad member, and the row is returned only when there was none.
 */
#include "financing/FinancingPriceFactor.h"

#include "financing/FinancingJsonReader.h"
#include "financing/FinancingJsonWriter.h"

namespace tivora {

Expected<FinancingPriceFactor, FinancingRecordError>
FinancingPriceFactor::fromJson(const QJsonObject& object) {
    FinancingJsonReader in(object);
    FinancingPriceFactor row;
    row.id = in.integer("id");
    row.tenant_id = in.text("tenant_id");
    row.financing_partner = in.text("financing_partner");
    row.product_type = in.text("product_type");
    row.offer = in.text("offer");
    // The floor, factors and rate are read as decimals, so a factor written as 0.0345 enters the
    // calculator's products as exactly that.
    row.amount_floor = in.decimal("amount_floor");
    row.period_months = in.integer("period_months");
    row.price_factor_fixed = in.decimal("price_factor_fixed");
    row.price_factor_flexible = in.decimal("price_factor_flexible");
    // This and the next three members may be absent or null.
    row.term = in.optionalText("term");
    row.term_id = in.optionalInteger("term_id");
    row.offer_id = in.optionalInteger("offer_id");
    row.financing_variant = in.optionalText("financing_variant");
    row.created_at = in.text("created_at");
    row.updated_at = in.text("updated_at");
    row.created_by = in.optionalText("created_by");
    row.updated_by = in.optionalText("updated_by");
    row.is_active = in.flag("is_active");
    // These flags are required: an object without one fails as a whole instead of quietly reading
    // as false.
    row.default_forward_trade_in = in.flag("default_forward_trade_in");
    row.show_forward_trade_in = in.flag("show_forward_trade_in");
    row.include_protexa = in.flag("include_protexa");
    row.include_applecare = in.flag("include_applecare");
    row.include_insurance = in.flag("include_insurance");
    // Required even when include_insurance is false.
    row.insurance_yearly_rate = in.decimal("insurance_yearly_rate");
    if (in.error()) {
        return makeUnexpected(*in.error());
    }
    return row;
}

QJsonObject FinancingPriceFactor::toJson() const {
    FinancingJsonWriter out;
    out.integer("id", id);
    out.text("tenant_id", tenant_id);
    out.text("financing_partner", financing_partner);
    out.text("product_type", product_type);
    out.text("offer", offer);
    // A whole floor of 5000.00 goes out as the integer 5000, while a factor of 0.0345 goes out as
    // a JSON double.
    out.decimal("amount_floor", amount_floor);
    out.integer("period_months", period_months);
    out.decimal("price_factor_fixed", price_factor_fixed);
    out.decimal("price_factor_flexible", price_factor_flexible);
    // An absent optional adds no key, so a null in the input does not come back as null on output.
    out.text("term", term);
    out.integer("term_id", term_id);
    out.integer("offer_id", offer_id);
    out.text("financing_variant", financing_variant);
    out.text("created_at", created_at);
    out.text("updated_at", updated_at);
    out.text("created_by", created_by);
    out.text("updated_by", updated_by);
    out.flag("is_active", is_active);
    out.flag("default_forward_trade_in", default_forward_trade_in);
    out.flag("show_forward_trade_in", show_forward_trade_in);
    out.flag("include_protexa", include_protexa);
    out.flag("include_applecare", include_applecare);
    out.flag("include_insurance", include_insurance);
    out.decimal("insurance_yearly_rate", insurance_yearly_rate);
    return out.object();
}

} // namespace tivora
