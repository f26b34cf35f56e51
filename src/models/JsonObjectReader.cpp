/*
 * Reads members of one JSON object with strict types, in two layers. The typed reads go through
 * member(), which sorts failures into MemberError kinds and leaves the wording to later. The
 * optional and required reads hand such a result to optional() or required(), which decide whether
 * a missing member is acceptable and turn the remaining errors into text with describe(). The
 * reads do not change the object or its path, so they may come in any order.
 */
#include "models/JsonObjectReader.h"

#include "models/WholeNumber.h"

#include <QJsonParseError>

namespace tivora {

JsonObjectReader::JsonObjectReader(QJsonObject object, QString path)
    : m_object(std::move(object))
    , m_path(std::move(path)) {}

Expected<QJsonDocument, QString> JsonObjectReader::parseDocument(const QByteArray& json) {
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        return makeUnexpected(QStringLiteral("The data is not valid JSON (%1 at offset %2).")
                                  .arg(error.errorString())
                                  .arg(error.offset));
    }
    return document;
}

Expected<QJsonObject, QString> JsonObjectReader::parseObject(const QByteArray& json) {
    // Text such as [1] parses as a document but is refused here, while a parse error from
    // parseDocument() skips the lambda and is returned as it is.
    return parseDocument(json).and_then([](const QJsonDocument& document) -> Expected<QJsonObject, QString> {
        if (!document.isObject()) {
            return makeUnexpected(QStringLiteral("The data is not a JSON object."));
        }
        return document.object();
    });
}

QString JsonObjectReader::memberPath(const QString& key) const {
    // With the path "savedSearches[2]" the key "name" gives "savedSearches[2].name"; a top-level
    // key stands alone, without a leading point.
    return m_path.isEmpty() ? key : m_path + QLatin1Char('.') + key;
}

QString JsonObjectReader::describe(const MemberError& error) const {
    if (error.isMissing()) {
        return QStringLiteral("The member \"%1\" is missing.").arg(memberPath(error.key));
    }
    // Both values go in through one arg() call, so a "%2" inside a key is not replaced by the
    // expected text.
    return QStringLiteral("The member \"%1\" is not %2.")
        .arg(memberPath(error.key), QString::fromLatin1(error.expected));
}

// `expected` is kept as a bare pointer in the error, so the text must outlive it; the callers here
// pass string literals.
Expected<QJsonValue, JsonObjectReader::MemberError>
JsonObjectReader::member(const QString& key, QJsonValue::Type type, const char* expected) const {
    const auto it = m_object.constFind(key);
    if (it == m_object.constEnd() || it->isUndefined()) {
        return makeUnexpected(MemberError{MemberError::Kind::absent, key, expected});
    }
    const QJsonValue value = *it;
    // Null is tested before the type; otherwise it would count as wrongType, and the optional
    // reads would fail on it instead of giving nothing.
    if (value.isNull()) {
        return makeUnexpected(MemberError{MemberError::Kind::null, key, expected});
    }
    if (value.type() != type) {
        return makeUnexpected(MemberError{MemberError::Kind::wrongType, key, expected});
    }
    return value;
}

Expected<QString, JsonObjectReader::MemberError> JsonObjectReader::string(const QString& key) const {
    return member(key, QJsonValue::String, "a string").map([](const QJsonValue& value) {
        return value.toString();
    });
}

Expected<bool, JsonObjectReader::MemberError> JsonObjectReader::boolean(const QString& key) const {
    return member(key, QJsonValue::Bool, "a boolean").map([](const QJsonValue& value) {
        return value.toBool();
    });
}

Expected<double, JsonObjectReader::MemberError> JsonObjectReader::number(const QString& key) const {
    return member(key, QJsonValue::Double, "a number").map([](const QJsonValue& value) {
        return value.toDouble();
    });
}

Expected<std::int64_t, JsonObjectReader::MemberError> JsonObjectReader::integer(const QString& key) const {
    const char* expected = "a whole number";
    return member(key, QJsonValue::Double, expected)
        .and_then([&key, expected](const QJsonValue& value) -> Expected<std::int64_t, MemberError> {
            // member() accepts 3.5 because it is a JSON number, so the whole-number check follows
            // as its own step with its own error kind.
            if (const auto whole = WholeNumber::fromJson(value)) {
                return *whole;
            }
            return makeUnexpected(MemberError{MemberError::Kind::notWholeNumber, key, expected});
        });
}

// A value gives a filled optional and a missing member an empty one; other failures, such as a
// wrong type, become an error text.
template <typename T>
Expected<std::optional<T>, QString> JsonObjectReader::optional(Expected<T, MemberError> read) const {
    if (read) {
        return std::optional<T>(std::move(*read));
    }
    if (read.error().isMissing()) {
        return std::optional<T>();
    }
    return makeUnexpected(describe(read.error()));
}

// Missing members fail here too. When T is QString, value and error have the same type, and only
// makeUnexpected marks the failure.
template <typename T>
Expected<T, QString> JsonObjectReader::required(Expected<T, MemberError> read) const {
    if (!read) {
        return makeUnexpected(describe(read.error()));
    }
    return std::move(*read);
}

Expected<std::optional<QString>, QString> JsonObjectReader::optionalString(const QString& key) const {
    return optional(string(key));
}

Expected<std::optional<bool>, QString> JsonObjectReader::optionalBool(const QString& key) const {
    return optional(boolean(key));
}

Expected<std::optional<double>, QString> JsonObjectReader::optionalNumber(const QString& key) const {
    return optional(number(key));
}

Expected<std::optional<QJsonArray>, QString> JsonObjectReader::optionalArray(const QString& key) const {
    return optional(member(key, QJsonValue::Array, "an array").map([](const QJsonValue& value) {
        return value.toArray();
    }));
}

Expected<QString, QString> JsonObjectReader::requiredString(const QString& key) const {
    return required(string(key));
}

Expected<QJsonObject, QString> JsonObjectReader::requiredObject(const QString& key) const {
    return required(member(key, QJsonValue::Object, "an object").map([](const QJsonValue& value) {
        return value.toObject();
    }));
}

} // namespace tivora
