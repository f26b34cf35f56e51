#pragma once

#include "models/Expected.h"
#include "models/ProductSearchParameters.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QUuid>
#include <cstdint>
#include <optional>

namespace tivora {

// A named, coloured set of search criteria with an icon, kept in the user's settings record. Two saved
// searches are the same saved search when their ids are equal, whatever else they hold.
class SavedSearch {
public:
    // One colour the saved-search editor offers; `argb` is 0xAARRGGBB (QColor::fromRgba takes it).
    struct PaletteColor {
        QString name;
        std::uint32_t argb = 0;
    };

    QUuid id;
    QString name;
    QString colorName;
    QString iconName;
    ProductSearchParameters searchParameters;

    // The seven colours in the order the editor shows them: red, orange, yellow, green, blue, purple,
    // pink.
    static const QList<PaletteColor>& availableColors();

    // The palette colour whose name equals `colorName` exactly (case-sensitive); blue otherwise.
    std::uint32_t color() const;

    // The JSON object of the settings record, members in the order id, name, colorName, iconName,
    // searchParameters; the id in upper case.
    QByteArray toJson() const;
    // Every member is required and type-checked, and the id must be 8-4-4-4-12 hexadecimal text in
    // either case. `path` names the value in error texts.
    static Expected<SavedSearch, QString> fromJson(const QJsonValue& value, const QString& path);

    // 36 characters, upper-case hexadecimal digits with hyphens, no braces.
    static QString idText(const QUuid& id);
    // Accepts exactly the form `idText` writes, in either letter case. QUuid::fromString alone would
    // also take braces and turn anything else into the nil id.
    static std::optional<QUuid> parseId(QStringView text);

    friend bool operator==(const SavedSearch& a, const SavedSearch& b) { return a.id == b.id; }
};

} // namespace tivora

Q_DECLARE_METATYPE(tivora::SavedSearch)
