/*
 * Holds one offer record as plain values, with a strict conversion from JSON and a conversion
 * back.
 */
#pragma once

#include "financing/FinancingRecordError.h"
#include "models/Expected.h"

#include <QJsonObject>
#include <QString>
#include <cstdint>
#include <optional>

namespace tivora {

// The human-readable description of one partner's offer, identified by `id`.
struct FinancingOfferInfo {
    std::int64_t id = 0;
    QString tenant_id;
    QString financing_partner;
    QString offer;
    // Optional text keeps absent apart from empty: an empty string is written to JSON, an absent
    // one is not.
    std::optional<QString> description;
    QString created_at;
    QString updated_at;
    std::optional<QString> created_by;
    std::optional<QString> updated_by;
    bool is_active = false;

    static Expected<FinancingOfferInfo, FinancingRecordError> fromJson(const QJsonObject& object);
    QJsonObject toJson() const;

    bool operator==(const FinancingOfferInfo&) const = default;
};

} // namespace tivora
