#pragma once

#include "models/Expected.h"
#include "models/RecordDecodeError.h"

#include <QDate>
#include <QJsonValue>
#include <QString>

namespace tivora {

// One serial-numbered unit of a product in a warehouse and the day it came in. Read-only: it is
// decoded from the backend's form and never written back.
struct SerialNumber {
    QString serialNumber; // "Lotto"; the record's identity
    // "Data", "yyyy-MM-dd": a calendar day of the Gregorian calendar, read without the user's locale or
    // time zone (a local midnight would shift or vanish where a zone skips midnight).
    QDate inDate;

    static Expected<SerialNumber, RecordDecodeError> fromJson(const QJsonValue& json);

    bool operator==(const SerialNumber&) const = default;
};

} // namespace tivora
