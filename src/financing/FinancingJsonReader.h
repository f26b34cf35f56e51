#pragma once

#include "financing/FinancingRecordError.h"
#include "models/Decimal.h"
#include "models/JsonObjectReader.h"

#include <QJsonObject>
#include <cstdint>
#include <optional>

namespace tivora {

// Reads the members of one financing record strictly: a required member must be present with its JSON
// type, an optional one may be missing or null (both read as absent) but must otherwise have its type.
// The first failure is kept and later reads only return defaults, so a record reads all its members
// and then asks `error()` once.
class FinancingJsonReader {
public:
    explicit FinancingJsonReader(const QJsonObject& object)
        : m_reader(object) {}

    std::int64_t integer(const char* key);
    Decimal decimal(const char* key);
    QString text(const char* key);
    bool flag(const char* key);

    std::optional<std::int64_t> optionalInteger(const char* key);
    std::optional<Decimal> optionalDecimal(const char* key);
    std::optional<QString> optionalText(const char* key);

    const std::optional<FinancingRecordError>& error() const { return m_error; }

    // Integral numbers exactly, others through their shortest round-trip text; nothing for non-numbers.
    static std::optional<Decimal> decimalNumber(const QJsonValue& value);

private:
    // The value read when there is one; nothing when an earlier member already failed, or when this
    // one failed (recorded unless it is an optional member that is absent or null).
    template <typename T>
    std::optional<T> take(Expected<T, JsonObjectReader::MemberError> read, bool required);

    std::optional<Decimal> readDecimal(const char* key, bool required);

    JsonObjectReader m_reader;
    std::optional<FinancingRecordError> m_error;
};

} // namespace tivora
