#pragma once

#include "models/Expected.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace tivora {

// Type-strict reading of the members of one small JSON object (settings, saved searches). A member of
// the wrong JSON type is always an error, never silently converted; whether absence and null are
// errors depends on the accessor. Errors are readable texts that name the member's path.
class JsonObjectReader {
public:
    // `path` names this object in error texts, such as "savedSearches[2]"; empty at the top level.
    explicit JsonObjectReader(QJsonObject object, QString path = {});

    // The bytes as one JSON object; an error when they are no JSON or hold another top-level value.
    static Expected<QJsonObject, QString> parseObject(const QByteArray& json);

    // Absent or null give nothing; another JSON type is an error.
    Expected<std::optional<QString>, QString> optionalString(const QString& key) const;
    Expected<std::optional<bool>, QString> optionalBool(const QString& key) const;
    Expected<std::optional<double>, QString> optionalNumber(const QString& key) const;
    Expected<std::optional<QJsonArray>, QString> optionalArray(const QString& key) const;

    // Absent, null and another JSON type are all errors.
    Expected<QString, QString> requiredString(const QString& key) const;
    Expected<QJsonObject, QString> requiredObject(const QString& key) const;

    const QJsonObject& object() const { return m_object; }
    // The path of a member of this object, for error texts and nested readers.
    QString memberPath(const QString& key) const;

private:
    Expected<std::optional<QJsonValue>, QString> present(const QString& key, QJsonValue::Type type,
                                                         const char* typeName) const;

    QJsonObject m_object;
    QString m_path;
};

} // namespace tivora
