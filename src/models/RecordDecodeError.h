#pragma once

#include "models/JsonObjectReader.h"

#include <QJsonValue>
#include <QString>

namespace tivora {

// Why a JSON record did not decode. Decoding stops at the first bad key and yields no partial record.
struct RecordDecodeError {
    enum class Kind {
        notAnObject,   // the value given for the record is not a JSON object
        keyNotFound,   // a required key is missing
        typeMismatch,  // a key holds null or a value of another JSON type
        dataCorrupted, // a key holds a value of the right type that cannot be read
    };

    Kind kind = Kind::notAnObject;
    QString key;
    QString description;

    // The value as an object to read the record's members from, or notAnObject.
    static Expected<JsonObjectReader, RecordDecodeError> reader(const QJsonValue& value);
    // A member the reader refused: an absent key is keyNotFound; null, another JSON type or a number
    // that is not whole are typeMismatch.
    static RecordDecodeError fromMember(const JsonObjectReader::MemberError& error);

    bool operator==(const RecordDecodeError&) const = default;
};

} // namespace tivora
