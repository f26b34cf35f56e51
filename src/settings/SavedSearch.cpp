/*
 * Turns a saved search into a JSON object and back, and resolves its colour name to a palette
 * value. Writing embeds the search criteria as JSON they have encoded themselves; reading takes
 * the members one by one and returns the error of the first that fails. The id goes out through
 * idText and comes in through parseId, so written text is accepted again.
 */
#include "settings/SavedSearch.h"

#include "models/JsonObjectReader.h"
#include "models/JsonObjectWriter.h"

namespace tivora {

namespace {

// Shared by the palette entry and the fallback in color(), so the two cannot drift apart.
constexpr std::uint32_t blue = 0xFF007AFF;

// ASCII digits and letters only; QChar's own digit test would also accept digits of other scripts.
bool isHexDigit(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

} // namespace

const QList<SavedSearch::PaletteColor>& SavedSearch::availableColors() {
    static const QList<PaletteColor> colors{
        {QStringLiteral("red"), 0xFFFF3B30},    {QStringLiteral("orange"), 0xFFFF9500},
        {QStringLiteral("yellow"), 0xFFFFCC00}, {QStringLiteral("green"), 0xFF34C759},
        {QStringLiteral("blue"), blue},         {QStringLiteral("purple"), 0xFFAF52DE},
        {QStringLiteral("pink"), 0xFFFF2D55},
    };
    return colors;
}

std::uint32_t SavedSearch::color() const {
    for (const PaletteColor& entry : availableColors()) {
        if (entry.name == colorName) {
            return entry.argb;
        }
    }
    // fromJson does not check the name against the palette, so an unknown one such as "teal" ends
    // here.
    return blue;
}

QString SavedSearch::idText(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> SavedSearch::parseId(QStringView text) {
    // Also turns away the braced form, which has 38 characters.
    if (text.size() != 36) {
        return std::nullopt;
    }
    // The groups 8-4-4-4-12 put the hyphens at 8, 8+1+4 = 13, 18 and 23; the last group fills 24
    // to 35.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphenPlace ? text[i] != QLatin1Char('-') : !isHexDigit(text[i])) {
            return std::nullopt;
        }
    }
    // The nil id written out in zeros passes the checks and comes back as a value, not as nullopt.
    return QUuid::fromString(text);
}

QByteArray SavedSearch::toJson() const {
    JsonObjectWriter writer;
    writer.addString(u"id", idText(id));
    writer.addString(u"name", name);
    writer.addString(u"colorName", colorName);
    writer.addString(u"iconName", iconName);
    writer.addEncoded(u"searchParameters", searchParameters.toJson());
    return writer.toJson();
}

Expected<SavedSearch, QString> SavedSearch::fromJson(const QJsonValue& value, const QString& path) {
    if (!value.isObject()) {
        return makeUnexpected(QStringLiteral("The member \"%1\" is not an object.").arg(path));
    }
    const JsonObjectReader reader(value.toObject(), path);
    SavedSearch search;
    auto idText = reader.requiredString(QStringLiteral("id"));
    if (!idText) {
        return makeUnexpected(idText.error());
    }
    const std::optional<QUuid> id = parseId(*idText);
    if (!id) {
        return makeUnexpected(QStringLiteral("The member \"%1\" is not a valid UUID.")
                                  .arg(reader.memberPath(QStringLiteral("id"))));
    }
    search.id = *id;
    // Each key is paired with a pointer into `search`, so a new plain text member needs only
    // another pair here.
    for (auto [key, field] : {std::pair{QStringLiteral("name"), &search.name},
                              std::pair{QStringLiteral("colorName"), &search.colorName},
                              std::pair{QStringLiteral("iconName"), &search.iconName}}) {
        auto text = reader.requiredString(key);
        if (!text) {
            return makeUnexpected(text.error());
        }
        *field = *text;
    }
    const QString parametersKey = QStringLiteral("searchParameters");
    auto parametersObject = reader.requiredObject(parametersKey);
    if (!parametersObject) {
        return makeUnexpected(parametersObject.error());
    }
    auto parameters = ProductSearchParameters::fromJson(QJsonValue(*parametersObject));
    // The nested decoder is not given a path, so the member path is put in front of its error
    // text.
    if (!parameters) {
        return makeUnexpected(
            QStringLiteral("In \"%1\": %2").arg(reader.memberPath(parametersKey), parameters.error()));
    }
    search.searchParameters = *parameters;
    return search;
}

} // namespace tivora
