#pragma once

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

    bool operator==(const RecordDecodeError&) const = default;
};

} // namespace tivora
