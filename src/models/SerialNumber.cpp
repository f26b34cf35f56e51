#include "models/SerialNumber.h"

#include "models/JsonFieldReader.h"

#include <QDate>

namespace tivora {

Expected<SerialNumber, RecordDecodeError> SerialNumber::fromJson(const QJsonValue& json) {
    const auto object = JsonFieldReader::object(json);
    if (!object) {
        return makeUnexpected(object.error());
    }
    const QString dataKey = QStringLiteral("Data");
    auto serial = JsonFieldReader::string(*object, QStringLiteral("Lotto"));
    if (!serial) {
        return makeUnexpected(serial.error());
    }
    const auto text = JsonFieldReader::string(*object, dataKey);
    if (!text) {
        return makeUnexpected(text.error());
    }
    const QDate day = QDate::fromString(*text, QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid()) {
        return makeUnexpected(
            RecordDecodeError{RecordDecodeError::Kind::dataCorrupted, dataKey,
                              QStringLiteral("Date string does not match expected format: ") + *text});
    }
    return SerialNumber{std::move(*serial), QDateTime(day, QTime(0, 0), Qt::LocalTime)};
}

} // namespace tivora
