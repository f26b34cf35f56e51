/*
 * Collects members in one JSON object, where writing a key again replaces its former value. The
 * optional overloads forward to the plain ones when there is a value.
 */
#include "financing/FinancingJsonWriter.h"

#include <QJsonValue>

namespace tivora {

void FinancingJsonWriter::integer(const char* key, std::int64_t value) {
    m_object.insert(QLatin1String(key), QJsonValue(static_cast<qint64>(value)));
}

void FinancingJsonWriter::decimal(const char* key, const Decimal& value) {
    // A whole amount stays an exact integer; a fraction can only travel as a JSON double.
    if (value.rounded(0, Decimal::Rounding::towardZero) == value) {
        // An amount of 12.00 goes out as the integer 12. A whole number too large for 64 bits
        // yields nothing here and falls through to the double, as 12.5 does.
        if (const auto whole = value.toInt64()) {
            integer(key, *whole);
            return;
        }
    }
    m_object.insert(QLatin1String(key), QJsonValue(value.toDouble()));
}

void FinancingJsonWriter::text(const char* key, const QString& value) {
    m_object.insert(QLatin1String(key), QJsonValue(value));
}

void FinancingJsonWriter::flag(const char* key, bool value) {
    m_object.insert(QLatin1String(key), QJsonValue(value));
}

void FinancingJsonWriter::integer(const char* key, const std::optional<std::int64_t>& value) {
    if (value) {
        // Dereferencing selects the plain overload; passing the optional itself would recurse
        // without end.
        integer(key, *value);
    }
}

void FinancingJsonWriter::decimal(const char* key, const std::optional<Decimal>& value) {
    if (value) {
        decimal(key, *value);
    }
}

void FinancingJsonWriter::text(const char* key, const std::optional<QString>& value) {
    if (value) {
        text(key, *value);
    }
}

} // namespace tivora
