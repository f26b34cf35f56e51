#include "financing/FinancingJsonReader.h"

#include <QJsonValue>
#include <QVariant>
#include <cmath>

namespace tivora {

std::optional<std::int64_t> FinancingJsonReader::wholeNumber(const QJsonValue& value) {
    if (!value.isDouble()) {
        return std::nullopt;
    }
    // Qt keeps integer literals that fit 64 bits as integers; only those come back as LongLong.
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong) {
        return variant.toLongLong();
    }
    const double number = value.toDouble();
    // Casting a double outside the range of int64 is undefined, so the range is checked first:
    // -2^63 is representable and fits, 2^63 is representable and does not.
    constexpr double kLimit = 9223372036854775808.0;
    if (!std::isfinite(number) || std::trunc(number) != number || number < -kLimit || number >= kLimit) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(number);
}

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

std::optional<QJsonValue> FinancingJsonReader::member(const char* key, bool required) {
    if (m_error) {
        return std::nullopt;
    }
    const QJsonValue value = m_object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) {
        if (required) {
            fail(FinancingRecordError::Kind::MissingKey, key);
        }
        return std::nullopt;
    }
    return value;
}

void FinancingJsonReader::fail(FinancingRecordError::Kind kind, const char* key) {
    if (!m_error) {
        m_error = FinancingRecordError{kind, QString::fromLatin1(key)};
    }
}

std::optional<std::int64_t> FinancingJsonReader::readInteger(const char* key, bool required) {
    const auto value = member(key, required);
    if (!value) {
        return std::nullopt;
    }
    if (!value->isDouble()) {
        fail(FinancingRecordError::Kind::TypeMismatch, key);
        return std::nullopt;
    }
    const auto number = wholeNumber(*value);
    if (!number) {
        fail(FinancingRecordError::Kind::NotAWholeNumber, key);
    }
    return number;
}

std::optional<Decimal> FinancingJsonReader::readDecimal(const char* key, bool required) {
    const auto value = member(key, required);
    if (!value) {
        return std::nullopt;
    }
    const auto number = decimalNumber(*value);
    if (!number) {
        fail(FinancingRecordError::Kind::TypeMismatch, key);
    }
    return number;
}

std::optional<QString> FinancingJsonReader::readText(const char* key, bool required) {
    const auto value = member(key, required);
    if (!value) {
        return std::nullopt;
    }
    if (!value->isString()) {
        fail(FinancingRecordError::Kind::TypeMismatch, key);
        return std::nullopt;
    }
    return value->toString();
}

std::int64_t FinancingJsonReader::integer(const char* key) {
    return readInteger(key, true).value_or(0);
}

Decimal FinancingJsonReader::decimal(const char* key) {
    return readDecimal(key, true).value_or(Decimal());
}

QString FinancingJsonReader::text(const char* key) {
    return readText(key, true).value_or(QString());
}

bool FinancingJsonReader::flag(const char* key) {
    const auto value = member(key, true);
    if (!value) {
        return false;
    }
    if (!value->isBool()) {
        fail(FinancingRecordError::Kind::TypeMismatch, key);
        return false;
    }
    return value->toBool();
}

std::optional<std::int64_t> FinancingJsonReader::optionalInteger(const char* key) {
    return readInteger(key, false);
}

std::optional<Decimal> FinancingJsonReader::optionalDecimal(const char* key) {
    return readDecimal(key, false);
}

std::optional<QString> FinancingJsonReader::optionalText(const char* key) {
    return readText(key, false);
}

} // namespace tivora
