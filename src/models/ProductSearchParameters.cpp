/*
 * Reads and writes the search criteria as JSON, with one table of keys and member pointers driving
 * all the conversions. A criterion added to the table is therefore read, required and written at
 * once. The compact text is put together by hand, because it has to keep the table's order.
 */
#include "models/ProductSearchParameters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <array>
#include <utility>

namespace tivora {

namespace {

using Member = QString ProductSearchParameters::*;
// The row order is the member order of toJson and the order in which fromJson checks, so it also
// decides which bad key is named first.
const std::array<std::pair<QLatin1String, Member>, 6> members = {{
    {QLatin1String("tenant"), &ProductSearchParameters::tenant},
    {QLatin1String("warehouse"), &ProductSearchParameters::warehouse},
    {QLatin1String("category"), &ProductSearchParameters::category},
    {QLatin1String("subcategory"), &ProductSearchParameters::subcategory},
    {QLatin1String("searchText"), &ProductSearchParameters::searchText},
    {QLatin1String("excludeText"), &ProductSearchParameters::excludeText},
}};

// A JSON string literal for `text`, escaped as QJsonDocument escapes it.
QByteArray jsonString(const QString& text) {
    // QJsonDocument takes an array or an object at the top, not a bare string, so the text is
    // wrapped in an array and the brackets are cut off: a"b becomes ["a\"b"], then "a\"b". Compact
    // matters, since the indented form would leave white space inside the brackets.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

} // namespace

Expected<ProductSearchParameters, QString> ProductSearchParameters::fromJson(const QJsonValue& value) {
    if (!value.isObject()) {
        return makeUnexpected(QStringLiteral("search parameters: expected an object"));
    }
    const QJsonObject object = value.toObject();
    ProductSearchParameters parameters;
    for (const auto& [key, member] : members) {
        const QJsonValue text = object.value(key);
        // A missing key gives an undefined value, so it fails here just as null or a number does,
        // while "" passes.
        if (!text.isString()) {
            return makeUnexpected(QStringLiteral("search parameters: \"%1\" must be a text").arg(key));
        }
        parameters.*member = text.toString();
    }
    return parameters;
}

QJsonObject ProductSearchParameters::toJsonObject() const {
    QJsonObject object;
    for (const auto& [key, member] : members) {
        object.insert(key, this->*member);
    }
    return object;
}

QByteArray ProductSearchParameters::toJson() const {
    QByteArray out("{");
    for (const auto& [key, member] : members) {
        if (out.size() > 1) {
            out += ',';
        }
        out += '"' + QByteArray(key.data(), key.size()) + "\":" + jsonString(this->*member);
    }
    out += '}';
    return out;
}

} // namespace tivora
