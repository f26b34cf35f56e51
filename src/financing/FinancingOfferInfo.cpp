/*
 * Converts an offer record from and to a JSON object under the same keys in both directions, so
 * fromJson can read what toJson writes. Reading goes through all members before it looks at the
 * error, and a partly filled row is dropped on failure.
 */
#include "financing/FinancingOfferInfo.h"

#include "financing/FinancingJsonReader.h"
#include "financing/FinancingJsonWriter.h"

namespace tivora {

Expected<FinancingOfferInfo, FinancingRecordError> FinancingOfferInfo::fromJson(const QJsonObject& object) {
    FinancingJsonReader in(object);
    FinancingOfferInfo row;
    row.id = in.integer("id");
    row.tenant_id = in.text("tenant_id");
    row.financing_partner = in.text("financing_partner");
    row.offer = in.text("offer");
    row.description = in.optionalText("description");
    row.created_at = in.text("created_at");
    row.updated_at = in.text("updated_at");
    row.created_by = in.optionalText("created_by");
    row.updated_by = in.optionalText("updated_by");
    row.is_active = in.flag("is_active");
    // Must follow the last read, since a failed member leaves only a default in its field.
    if (in.error()) {
        return makeUnexpected(*in.error());
    }
    return row;
}

QJsonObject FinancingOfferInfo::toJson() const {
    FinancingJsonWriter out;
    out.integer("id", id);
    out.text("tenant_id", tenant_id);
    out.text("financing_partner", financing_partner);
    out.text("offer", offer);
    // An absent description adds no key, which fromJson reads back as absent.
    out.text("description", description);
    out.text("created_at", created_at);
    out.text("updated_at", updated_at);
    out.text("created_by", created_by);
    out.text("updated_by", updated_by);
    out.flag("is_active", is_active);
    return out.object();
}

} // namespace tivora
