/*
 * Reads and writes a warehouse leniently: a key that holds no text becomes a default or an absent
 * field instead of an error. Only a value that is no object is refused. Because mistyped optional
 * keys are read as absent, they disappear when the warehouse is written again.
 */
#include "models/Warehouse.h"

#include <QUuid>

namespace tivora {

namespace {

// Missing, null and mistyped values all give nothing, whereas "" counts as present and is written
// back.
std::optional<QString> optionalText(const QJsonObject& object, QLatin1String key) {
    const QJsonValue value = object.value(key);
    if (!value.isString()) {
        return std::nullopt;
    }
    return value.toString();
}

} // namespace

std::optional<Warehouse> Warehouse::fromJson(const QJsonValue& value) {
    if (!value.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    Warehouse warehouse;
    warehouse.name = optionalText(object, QLatin1String("name")).value_or(QString());
    warehouse.notes = optionalText(object, QLatin1String("notes"));
    warehouse.email = optionalText(object, QLatin1String("email"));
    const auto id = optionalText(object, QLatin1String("_id"));
    // The UUID is made only when "_id" holds no text, and anew on each read, so reading the same
    // object twice gives two identities. An "_id" of "" is kept.
    warehouse._id = id ? *id : QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    warehouse.updated_at = optionalText(object, QLatin1String("updated_at"));
    warehouse.created_at = optionalText(object, QLatin1String("created_at"));
    return warehouse;
}

QJsonObject Warehouse::toJson() const {
    QJsonObject object;
    object.insert(QLatin1String("name"), name);
    if (notes) {
        object.insert(QLatin1String("notes"), *notes);
    }
    if (email) {
        object.insert(QLatin1String("email"), *email);
    }
    object.insert(QLatin1String("_id"), _id);
    if (updated_at) {
        object.insert(QLatin1String("updated_at"), *updated_at);
    }
    if (created_at) {
        object.insert(QLatin1String("created_at"), *created_at);
    }
    return object;
}

} // namespace tivora
