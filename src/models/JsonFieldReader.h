#pragma once

#include "models/Expected.h"
#include "models/RecordDecodeError.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <cstdint>

namespace tivora {

// Strict reads of required members of a JSON object: a missing key, a null or a value of another
// JSON type is an error, never a silent default.
class JsonFieldReader {
public:
    static Expected<QJsonObject, RecordDecodeError> object(const QJsonValue& value);
    static Expected<QString, RecordDecodeError> string(const QJsonObject& object, const QString& key);
    static Expected<double, RecordDecodeError> number(const QJsonObject& object, const QString& key);
    // A JSON number whose value is exactly integral and fits 64 bits: 3 and 3.0 pass, 3.5 and "3" do not.
    static Expected<std::int64_t, RecordDecodeError> integer(const QJsonObject& object, const QString& key);

private:
    static Expected<QJsonValue, RecordDecodeError> member(const QJsonObject& object, const QString& key);
    static RecordDecodeError mismatch(const QString& key, const char* expected);
};

} // namespace tivora
