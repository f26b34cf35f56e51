/*
 * Reads required members of a JSON object and turns each failure into a RecordDecodeError. The
 * typed reads first look the key up through member() and then check the JSON type in and_then, so
 * a missing key skips the check and its keyNotFound error passes through unchanged. A wrong type,
 * null included, gets its error from mismatch(). The functions keep no state and can be called in
 * any order.
 */
#include "models/JsonFieldReader.h"

namespace tivora {

Expected<QJsonObject, RecordDecodeError> JsonFieldReader::object(const QJsonValue& value) {
    if (!value.isObject()) {
        return makeUnexpected(RecordDecodeError{
            RecordDecodeError::Kind::notAnObject, {}, QStringLiteral("Expected a JSON object.")});
    }
    return value.toObject();
}

Expected<QJsonValue, RecordDecodeError> JsonFieldReader::member(const QJsonObject& object,
                                                                const QString& key) {
    const auto it = object.constFind(key);
    // A key that is present but holds null passes here; the callers' type checks then reject it as
    // typeMismatch, not keyNotFound.
    if (it == object.constEnd()) {
        return makeUnexpected(RecordDecodeError{RecordDecodeError::Kind::keyNotFound, key,
                                                QStringLiteral("No value for key \"%1\".").arg(key)});
    }
    return it.value();
}

// `expected` is a Latin-1 phrase that has to read well after the word "Expected", such as "a
// string".
RecordDecodeError JsonFieldReader::mismatch(const QString& key, const char* expected) {
    return RecordDecodeError{RecordDecodeError::Kind::typeMismatch, key,
                             QStringLiteral("Expected %1 for key \"%2\".").arg(QLatin1String(expected), key)};
}

Expected<QString, RecordDecodeError> JsonFieldReader::string(const QJsonObject& object, const QString& key) {
    return member(object, key)
        .and_then([&key](const QJsonValue& value) -> Expected<QString, RecordDecodeError> {
            if (!value.isString()) {
                return makeUnexpected(mismatch(key, "a string"));
            }
            return value.toString();
        });
}

Expected<double, RecordDecodeError> JsonFieldReader::number(const QJsonObject& object, const QString& key) {
    return member(object, key)
        .and_then([&key](const QJsonValue& value) -> Expected<double, RecordDecodeError> {
            if (!value.isDouble()) {
                return makeUnexpected(mismatch(key, "a number"));
            }
            return value.toDouble();
        });
}

Expected<std::int64_t, RecordDecodeError> JsonFieldReader::integer(const QJsonObject& object,
                                                                   const QString& key) {
    return member(object, key)
        .and_then([&key](const QJsonValue& value) -> Expected<std::int64_t, RecordDecodeError> {
            if (!value.isDouble()) {
                return makeUnexpected(mismatch(key, "a whole number"));
            }
            // toInteger falls back to its default for fractions and out-of-range values; two different
            // defaults tell that case apart from a real value.
            const qint64 first = value.toInteger(0);
            const qint64 second = value.toInteger(1);
            // For 3.5 the two reads give 0 and 1, so they differ and the value is refused; a real
            // 0 gives 0 twice and passes.
            if (first != second) {
                return makeUnexpected(mismatch(key, "a whole number"));
            }
            return std::int64_t{first};
        });
}

} // namespace tivora
