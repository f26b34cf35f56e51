/*
 * Maps a residual-value row to and from JSON through the same reader and writer as the other
 * financing records. The first bad member decides the error, and no partly read row reaches the
 * caller.
 */
#include "financing/FinancingResidualValue.h"

#include "financing/FinancingJsonReader.h"
#include "financing/FinancingJsonWriter.h"

namespace tivora {

Expected<FinancingResidualValue, FinancingRecordError>
FinancingResidualValue::fromJson(const QJsonObject& object) {
    FinancingJsonReader in(object);
    FinancingResidualValue row;
    row.id = in.integer("id");
    row.tenant_id = in.text("tenant_id");
    row.model = in.text("model");
    row.period_months = in.integer("period_months");
    // Kept as a percent number, not a fraction: 30 stays 30, and the calculator multiplies by
    // 0.01.
    row.residual_value_percent = in.decimal("residual_value_percent");
    // Optional for the record, yet the calculator's lookup passes over a row without it.
    row.category = in.optionalText("category");
    row.manufacturer = in.optionalText("manufacturer");
    row.created_at = in.text("created_at");
    row.updated_at = in.text("updated_at");
    row.created_by = in.optionalText("created_by");
    row.updated_by = in.optionalText("updated_by");
    row.is_active = in.flag("is_active");
    // Both bounds are carried as text, with no check of their format or order; only the first is
    // required.
    row.effective_from = in.text("effective_from");
    row.effective_to = in.optionalText("effective_to");
    if (in.error()) {
        return makeUnexpected(*in.error());
    }
    return row;
}

QJsonObject FinancingResidualValue::toJson() const {
    FinancingJsonWriter out;
    out.integer("id", id);
    out.text("tenant_id", tenant_id);
    out.text("model", model);
    out.integer("period_months", period_months);
    out.decimal("residual_value_percent", residual_value_percent);
    // Left out when absent, so reading the object again gives an equally absent category.
    out.text("category", category);
    out.text("manufacturer", manufacturer);
    out.text("created_at", created_at);
    out.text("updated_at", updated_at);
    out.text("created_by", created_by);
    out.text("updated_by", updated_by);
    out.flag("is_active", is_active);
    out.text("effective_from", effective_from);
    out.text("effective_to", effective_to);
    return out.object();
}

} // namespace tivora
