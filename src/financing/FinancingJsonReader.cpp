/*
 * Each typed read fetches a member from the object reader and passes the outcome through take,
 * which keeps the first failure and gives an empty result from then on. The required reads replace
 * that empty result with zero, empty text or false, which look like real values, so a record may
 * be used only once error() is found empty.
 */
#include "financing/FinancingJsonReader.h"

#include <QJsonValue>
#include <QVariant>

namespace tivora {

// Keeps integers off the double path: Qt hands a JSON integer back as a 64-bit value, while a
// double would turn 9007199254740993 into 9007199254740992.
std::optional<Decimal> FinancingJsonReader::decimalNumber(const QJsonValue& value) {
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong) {
        return Decimal::fromInteger(variant.toLongLong());
    }
    return Decimal::fromDouble(value.toDouble());
}

template <typename T>
std::optional<T> FinancingJsonReader::take(Expected<T, JsonObjectReader::MemberError> read, bool required) {
    // Even a good value is dropped once an error is set, so the reported key is the first bad one
    // in reading order.
    if (m_error) {
        return std::nullopt;
    }
    if (read) {
        return std::move(*read);
    }
    const JsonObjectReader::MemberError& failure = read.error();
    if (failure.isMissing()) {
        if (required) {
            m_error = FinancingRecordError{FinancingRecordError::Kind::missingKey, failure.key};
        }
    } else if (failure.kind == JsonObjectReader::MemberError::Kind::notWholeNumber) {
        m_error = FinancingRecordError{FinancingRecordError::Kind::notAWholeNumber, failure.key};
    } else {
        m_error = FinancingRecordError{FinancingRecordError::Kind::typeMismatch, failure.key};
    }
    return std::nullopt;
}

std::optional<Decimal> FinancingJsonReader::readDecimal(const char* key, bool required) {
    // The Double type covers JSON integers and fractions alike; decimalNumber then tells them
    // apart.
    const auto value = take(m_reader.member(QLatin1String(key), QJsonValue::Double, "a number"), required);
    return value ? decimalNumber(*value) : std::nullopt;
}

std::int64_t FinancingJsonReader::integer(const char* key) {
    return take(m_reader.integer(QLatin1String(key)), true).value_or(0);
}

Decimal FinancingJsonReader::decimal(const char* key) {
    return readDecimal(key, true).value_or(Decimal());
}

QString FinancingJsonReader::text(const char* key) {
    return take(m_reader.string(QLatin1String(key)), true).value_or(QString());
}

bool FinancingJsonReader::flag(const char* key) {
    return take(m_reader.boolean(QLatin1String(key)), true).value_or(false);
}

std::optional<std::int64_t> FinancingJsonReader::optionalInteger(const char* key) {
    return take(m_reader.integer(QLatin1String(key)), false);
}

std::optional<Decimal> FinancingJsonReader::optionalDecimal(const char* key) {
    return readDecimal(key, false);
}

std::optional<QString> FinancingJsonReader::optionalText(const char* key) {
    return take(m_reader.string(QLatin1String(key)), false);
}

} // namespace tivora
