#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace tivora {

// A warehouse as the preferences list it; its identity is `_id` (the location code).
struct Warehouse {
    QString name;
    std::optional<QString> notes;
    std::optional<QString> email;
    QString _id;
    std::optional<QString> updated_at;
    std::optional<QString> created_at;

    // Lenient reading: any JSON object gives a warehouse. A missing or mistyped "name" becomes "", a
    // missing or mistyped "_id" a new random UUID in upper case, the other keys absent. Nothing when the
    // value is not an object.
    static std::optional<Warehouse> fromJson(const QJsonValue& value);
    // Absent fields are left out.
    QJsonObject toJson() const;
};

} // namespace tivora
