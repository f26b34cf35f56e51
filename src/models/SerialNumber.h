#pragma once

#include "models/Expected.h"
#include "models/RecordDecodeError.h"

#include <QDateTime>
#include <QJsonValue>
#include <QString>

namespace tivora {

// One serial-numbered unit of a product in a warehouse and the day it came in. Read-only: it is
// decoded from the backend's form and never written back.
struct SerialNumber {
    QString serialNumber; // "Lotto"; the record's identity
    QDateTime inDate;     // "Data", "yyyy-MM-dd", local midnight of that day

    static Expected<SerialNumber, RecordDecodeError> fromJson(const QJsonValue& json);

    bool operator==(const SerialNumber&) const = default;
};

} // namespace tivora
