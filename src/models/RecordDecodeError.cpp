/*
 * Builds the errors that record decoders return: reader refuses a value that is no object before
 * any key is read, and fromMember turns the refusal of a single key into an error naming it.
 */
#include "models/RecordDecodeError.h"

namespace tivora {

Expected<JsonObjectReader, RecordDecodeError> RecordDecodeError::reader(const QJsonValue& value) {
    if (!value.isObject()) {
        return makeUnexpected(
            RecordDecodeError{Kind::notAnObject, {}, QStringLiteral("Expected a JSON object.")});
    }
    return JsonObjectReader(value.toObject());
}

RecordDecodeError RecordDecodeError::fromMember(const JsonObjectReader::MemberError& error) {
    if (error.kind == JsonObjectReader::MemberError::Kind::absent) {
        return RecordDecodeError{Kind::keyNotFound, error.key,
                                 QStringLiteral("No value for key \"%1\".").arg(error.key)};
    }
    // Both texts go in through one arg call, so a percent sign in the first is not taken for a
    // placeholder.
    return RecordDecodeError{
        Kind::typeMismatch, error.key,
        QStringLiteral("Expected %1 for key \"%2\".").arg(QLatin1String(error.expected), error.key)};
}

} // namespace tivora
