#include "models/JsonObjectReader.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace tivora {

JsonObjectReader::JsonObjectReader(QJsonObject object, QString path)
    : m_object(std::move(object))
    , m_path(std::move(path)) {}

Expected<QJsonObject, QString> JsonObjectReader::parseObject(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        return makeUnexpected(QStringLiteral("The data is not valid JSON (%1 at offset %2).")
                                  .arg(error.errorString())
                                  .arg(error.offset));
    }
    if (!document.isObject()) {
        return makeUnexpected(QStringLiteral("The data is not a JSON object."));
    }
    return document.object();
}

QString JsonObjectReader::memberPath(const QString& key) const {
    return m_path.isEmpty() ? key : m_path + QLatin1Char('.') + key;
}

Expected<std::optional<QJsonValue>, QString>
JsonObjectReader::present(const QString& key, QJsonValue::Type type, const char* typeName) const {
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined() || value.isNull()) {
        return std::optional<QJsonValue>();
    }
    if (value.type() != type) {
        return makeUnexpected(QStringLiteral("The member \"%1\" is not %2.")
                                  .arg(memberPath(key), QString::fromLatin1(typeName)));
    }
    return std::optional<QJsonValue>(value);
}

Expected<std::optional<QString>, QString> JsonObjectReader::optionalString(const QString& key) const {
    return present(key, QJsonValue::String, "a string").map([](const std::optional<QJsonValue>& value) {
        return value ? std::optional<QString>(value->toString()) : std::nullopt;
    });
}

Expected<std::optional<bool>, QString> JsonObjectReader::optionalBool(const QString& key) const {
    return present(key, QJsonValue::Bool, "a boolean").map([](const std::optional<QJsonValue>& value) {
        return value ? std::optional<bool>(value->toBool()) : std::nullopt;
    });
}

Expected<std::optional<double>, QString> JsonObjectReader::optionalNumber(const QString& key) const {
    return present(key, QJsonValue::Double, "a number").map([](const std::optional<QJsonValue>& value) {
        return value ? std::optional<double>(value->toDouble()) : std::nullopt;
    });
}

Expected<std::optional<QJsonArray>, QString> JsonObjectReader::optionalArray(const QString& key) const {
    return present(key, QJsonValue::Array, "an array").map([](const std::optional<QJsonValue>& value) {
        return value ? std::optional<QJsonArray>(value->toArray()) : std::nullopt;
    });
}

Expected<QString, QString> JsonObjectReader::requiredString(const QString& key) const {
    auto value = optionalString(key);
    if (!value) {
        return makeUnexpected(value.error());
    }
    if (!*value) {
        return makeUnexpected(QStringLiteral("The member \"%1\" is missing.").arg(memberPath(key)));
    }
    return **value;
}

Expected<QJsonObject, QString> JsonObjectReader::requiredObject(const QString& key) const {
    auto value = present(key, QJsonValue::Object, "an object");
    if (!value) {
        return makeUnexpected(value.error());
    }
    if (!*value) {
        return makeUnexpected(QStringLiteral("The member \"%1\" is missing.").arg(memberPath(key)));
    }
    return (*value)->toObject();
}

} // namespace tivora
