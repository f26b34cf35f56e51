#include "models/WholeNumber.h"

#include <QVariant>

namespace tivora {

std::optional<std::int64_t> WholeNumber::fromJson(const QJsonValue& value) {
    if (!value.isDouble()) {
        return std::nullopt;
    }
    // Qt keeps integer literals that fit 64 bits as integers; only those come back as LongLong.
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong) {
        return variant.toLongLong();
    }
    return fromDouble(value.toDouble());
}

} // namespace tivora
