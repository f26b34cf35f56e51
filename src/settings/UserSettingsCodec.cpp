/*
 * Converts between a UserSettings object and its JSON bytes. Decoding first collects the
 * constructor's arguments, then builds the object and fills the financing fields through its
 * setters; it returns at the first error, so a half-read record never reaches the caller. Encoding
 * takes the values from the getters and leaves out optional members without a value, which
 * decoding reads back as none. A member added to one direction needs its counterpart in the other,
 * under the same key.
 */
#include "settings/UserSettingsCodec.h"

#include "models/JsonObjectReader.h"
#include "models/JsonObjectWriter.h"
#include "settings/UserSettings.h"

#include <QJsonArray>

namespace tivora {

Expected<std::unique_ptr<UserSettings>, QString> UserSettingsCodec::decode(const QByteArray& json) {
    auto object = JsonObjectReader::parseObject(json);
    if (!object) {
        return makeUnexpected(object.error());
    }
    const JsonObjectReader reader(*object);

    // The result has two layers: the outer one holds an error when the member has the wrong type,
    // the inner optional is empty when the member is absent or null. `!tenant` tests only the
    // outer layer; value_or settles the inner one when the record is built. The other optional
    // members work the same way.
    auto tenant = reader.optionalString(QStringLiteral("defaultTenant"));
    if (!tenant) {
        return makeUnexpected(tenant.error());
    }
    auto warehouseId = reader.optionalString(QStringLiteral("defaultWarehouseId"));
    if (!warehouseId) {
        return makeUnexpected(warehouseId.error());
    }
    auto warehouseName = reader.optionalString(QStringLiteral("defaultWarehouseName"));
    if (!warehouseName) {
        return makeUnexpected(warehouseName.error());
    }
    auto shortcut = reader.optionalString(QStringLiteral("globalShortcut"));
    if (!shortcut) {
        return makeUnexpected(shortcut.error());
    }
    auto vat = reader.optionalBool(QStringLiteral("showPriceWithVAT"));
    if (!vat) {
        return makeUnexpected(vat.error());
    }
    // Has no default: a record without a user id stays without one and so belongs to the general
    // key.
    auto userId = reader.optionalString(QStringLiteral("userId"));
    if (!userId) {
        return makeUnexpected(userId.error());
    }

    const QString savedSearchesKey = QStringLiteral("savedSearches");
    auto savedSearchArray = reader.optionalArray(savedSearchesKey);
    if (!savedSearchArray) {
        return makeUnexpected(savedSearchArray.error());
    }
    QList<SavedSearch> savedSearches;
    // One star opens the Expected, the second the optional. An absent list leaves savedSearches
    // empty.
    if (*savedSearchArray) {
        const QJsonArray& array = **savedSearchArray;
        // The index goes into the path for error texts, so the third entry is called
        // "savedSearches[2]".
        for (qsizetype i = 0; i < array.size(); ++i) {
            auto search =
                SavedSearch::fromJson(array[i], QStringLiteral("%1[%2]").arg(savedSearchesKey).arg(i));
            // One bad entry fails the whole record. UserSettingsMigration relies on this failure
            // to notice saved searches of the earlier shape.
            if (!search) {
                return makeUnexpected(search.error());
            }
            savedSearches.append(*search);
        }
    }

    auto scale = reader.optionalNumber(QStringLiteral("contentScale"));
    if (!scale) {
        return makeUnexpected(scale.error());
    }
    // The exact comparison below works because the text 0.85 and the literal 0.85 become the same
    // double; 0.86 matches no step and ends as 1.0.
    double contentScale = scale->value_or(1.0);
    // Only the three zoom steps the preferences offer are valid; anything else would size the list
    // oddly, so it returns to the normal size.
    if (contentScale != 0.7 && contentScale != 0.85 && contentScale != 1.0) {
        contentScale = 1.0;
    }

    // The first four arguments are all strings, so a swapped pair would still compile; keep them
    // in the constructor's order.
    auto settings = std::make_unique<UserSettings>(
        tenant->value_or(QString()), warehouseId->value_or(QString()),
        warehouseName->value_or(decodedWarehouseName), shortcut->value_or(decodedShortcut),
        vat->value_or(true), std::move(savedSearches), *userId, contentScale);

    // Nobody observes the new record yet, so its setters announce to no one.
    const std::pair<const char*, void (UserSettings::*)(bool)> switches[] = {
        {"showFinancing12", &UserSettings::setShowFinancing12},
        {"showFinancing24", &UserSettings::setShowFinancing24},
        {"showFinancing36", &UserSettings::setShowFinancing36},
        {"showFinancing48", &UserSettings::setShowFinancing48},
        {"showFinancing60", &UserSettings::setShowFinancing60},
    };
    // A missing switch gives false, which is also the field's initial value, so publish returns
    // without assigning.
    for (const auto& [key, setter] : switches) {
        auto value = reader.optionalBool(QString::fromLatin1(key));
        if (!value) {
            return makeUnexpected(value.error());
        }
        ((*settings).*setter)(value->value_or(false));
    }
    auto partner = reader.optionalString(QStringLiteral("selectedFinancingPartner"));
    if (!partner) {
        return makeUnexpected(partner.error());
    }
    settings->setSelectedFinancingPartner(*partner);
    auto offer = reader.optionalString(QStringLiteral("selectedFinancingOffer"));
    if (!offer) {
        return makeUnexpected(offer.error());
    }
    settings->setSelectedFinancingOffer(*offer);
    auto tradeIn = reader.optionalBool(QStringLiteral("forwardTradeIn"));
    if (!tradeIn) {
        return makeUnexpected(tradeIn.error());
    }
    settings->setForwardTradeIn(tradeIn->value_or(false));
    auto protexa = reader.optionalBool(QStringLiteral("includeProtexa"));
    if (!protexa) {
        return makeUnexpected(protexa.error());
    }
    // Missing means true here, unlike the other financing switches, in line with the initial value
    // of m_includeProtexa.
    settings->setIncludeProtexa(protexa->value_or(true));
    auto rebate = reader.optionalBool(QStringLiteral("protexaRebate"));
    if (!rebate) {
        return makeUnexpected(rebate.error());
    }
    settings->setProtexaRebate(rebate->value_or(false));
    return settings;
}

Expected<QByteArray, QString> UserSettingsCodec::encode(const UserSettings& settings) {
    JsonObjectWriter writer;
    writer.addString(u"defaultTenant", settings.defaultTenant());
    writer.addString(u"defaultWarehouseId", settings.defaultWarehouseId());
    writer.addString(u"defaultWarehouseName", settings.defaultWarehouseName());
    writer.addString(u"globalShortcut", settings.globalShortcut());
    writer.addBool(u"showPriceWithVAT", settings.showPriceWithVAT());
    // Left out when there is none, rather than written as an empty string, which would decode as
    // an id that is present.
    if (const std::optional<QString> userId = settings.userId()) {
        writer.addString(u"userId", *userId);
    }
    QList<QByteArray> searches;
    // The getter returns by value, so the list is held in a local that serves both the reserve and
    // the loop. The order of the searches is kept.
    const QList<SavedSearch> savedSearches = settings.savedSearches();
    searches.reserve(savedSearches.size());
    for (const SavedSearch& search : savedSearches) {
        searches.append(search.toJson());
    }
    // Written even when the list is empty. The entries are already JSON, so they are added as
    // encoded text and not as strings, which would quote them.
    writer.addEncoded(u"savedSearches", JsonObjectWriter::array(searches));
    // The scale is not limited to the three steps here: 0.9 is written as it is and becomes 1.0
    // when decoded. On failure the members gathered so far are dropped with the writer.
    if (!writer.addNumber(u"contentScale", settings.contentScale())) {
        return makeUnexpected(QStringLiteral("The content scale %1 cannot be written as JSON.")
                                  .arg(QString::number(settings.contentScale())));
    }
    writer.addBool(u"showFinancing12", settings.showFinancing12());
    writer.addBool(u"showFinancing24", settings.showFinancing24());
    writer.addBool(u"showFinancing36", settings.showFinancing36());
    writer.addBool(u"showFinancing48", settings.showFinancing48());
    writer.addBool(u"showFinancing60", settings.showFinancing60());
    // Partner and offer are left out independently of each other, so a record can hold one without
    // the other.
    if (const std::optional<QString> partner = settings.selectedFinancingPartner()) {
        writer.addString(u"selectedFinancingPartner", *partner);
    }
    if (const std::optional<QString> offer = settings.selectedFinancingOffer()) {
        writer.addString(u"selectedFinancingOffer", *offer);
    }
    writer.addBool(u"forwardTradeIn", settings.forwardTradeIn());
    writer.addBool(u"includeProtexa", settings.includeProtexa());
    writer.addBool(u"protexaRebate", settings.protexaRebate());
    return writer.toJson();
}

} // namespace tivora
