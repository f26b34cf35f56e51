#pragma once

#include "models/Decimal.h"

#include <QJsonObject>
#include <cstdint>
#include <optional>

namespace tivora {

// Writes the members of one financing record: integers and decimals as JSON numbers, flags as booleans,
// text as strings; an absent optional member is left out rather than written as null.
class FinancingJsonWriter {
public:
    void integer(const char* key, std::int64_t value);
    void decimal(const char* key, const Decimal& value);
    void text(const char* key, const QString& value);
    void flag(const char* key, bool value);

    void integer(const char* key, const std::optional<std::int64_t>& value);
    void decimal(const char* key, const std::optional<Decimal>& value);
    void text(const char* key, const std::optional<QString>& value);

    const QJsonObject& object() const { return m_object; }

private:
    QJsonObject m_object;
};

} // namespace tivora
