#pragma once

#include "models/Expected.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <cstdint>
#include <optional>

namespace tivora {

// Type-strict reading of the members of one small JSON object (settings, saved searches, backend
// records). A member of the wrong JSON type is always an error, never silently converted. The
// member-typed reads report why a member failed, so record types can turn that into their own errors;
// the optional and required reads give readable texts that name the member's path.
class JsonObjectReader {
public:
    // Why one member could not be read.
    struct MemberError {
        enum class Kind {
            absent,         // the key is not there
            null,           // the key holds null
            wrongType,      // the key holds another JSON type
            notWholeNumber, // an integer member is fractional or does not fit 64 bits
        };

        Kind kind = Kind::absent;
        QString key;
        const char* expected = ""; // what the member should hold, such as "a string"

        // Absent and null both mean "no value" to readers that allow a member to be left out.
        bool isMissing() const { return kind == Kind::absent || kind == Kind::null; }
    };

    // `path` names this object in error texts, such as "savedSearches[2]"; empty at the top level.
    explicit JsonObjectReader(QJsonObject object, QString path = {});

    // The bytes as one JSON document; an error when they are no JSON.
    static Expected<QJsonDocument, QString> parseDocument(const QByteArray& json);
    // The bytes as one JSON object; an error when they are no JSON or hold another top-level value.
    static Expected<QJsonObject, QString> parseObject(const QByteArray& json);

    // The member with its JSON type; absent, null and another type are errors.
    Expected<QJsonValue, MemberError> member(const QString& key, QJsonValue::Type type,
                                             const char* expected) const;
    Expected<QString, MemberError> string(const QString& key) const;
    Expected<bool, MemberError> boolean(const QString& key) const;
    Expected<double, MemberError> number(const QString& key) const;
    // A JSON number whose value is exactly integral and fits 64 bits (see WholeNumber).
    Expected<std::int64_t, MemberError> integer(const QString& key) const;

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
    // The readable text for a member error, naming the member's path.
    QString describe(const MemberError& error) const;

private:
    template <typename T>
    Expected<std::optional<T>, QString> optional(Expected<T, MemberError> read) const;
    template <typename T>
    Expected<T, QString> required(Expected<T, MemberError> read) const;

    QJsonObject m_object;
    QString m_path;
};

} // namespace tivora
