/*
 * Decodes a serial-number record in two stages: both keys must hold strings, and then the date
 * text must name a real day. A record bad in both keys is reported for "Lotto", which is read
 * first.
 */
#include "models/SerialNumber.h"

#include <QDate>

namespace tivora {

Expected<SerialNumber, RecordDecodeError> SerialNumber::fromJson(const QJsonValue& json) {
    const auto reader = RecordDecodeError::reader(json);
    if (!reader) {
        return makeUnexpected(reader.error());
    }
    const QString dataKey = QStringLiteral("Data");
    auto serial = reader->string(QStringLiteral("Lotto"));
    if (!serial) {
        return makeUnexpected(RecordDecodeError::fromMember(serial.error()));
    }
    const auto text = reader->string(dataKey);
    if (!text) {
        return makeUnexpected(RecordDecodeError::fromMember(text.error()));
    }
    // Gives an invalid date for a wrong pattern and for an impossible day alike: "2024-02-29"
    // passes, "2023-02-29" becomes dataCorrupted.
    const QDate day = QDate::fromString(*text, QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid()) {
        return makeUnexpected(
            RecordDecodeError{RecordDecodeError::Kind::dataCorrupted, dataKey,
                              QStringLiteral("Date string does not match expected format: ") + *text});
    }
    return SerialNumber{std::move(*serial), day};
}

} // namespace tivora
