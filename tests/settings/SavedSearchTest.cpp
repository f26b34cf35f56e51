/*
 * Checks a saved search as a value: its colour lookup, its equality, and its JSON form in both
 * directions. The tests start from one sample with every text field filled, write it with toJson,
 * and read it back with fromJson, which returns either a search or an error text. Writing is held
 * to exact bytes, while reading is tolerant in two ways only, the letter case of the id and
 * unknown extra members; the other deviations tried here are refused.
 */
#include "settings/SavedSearch.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using tivora::SavedSearch;

namespace {

// Each search parameter has a different value, so two swapped fields would show. The name holds
// quotes and a comma to exercise JSON escaping.
SavedSearch sample() {
    SavedSearch search;
    search.id = QUuid::fromString(QStringLiteral("{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0}"));
    search.name = QStringLiteral("Pro \"Max\", 1 TB");
    search.colorName = QStringLiteral("purple");
    search.iconName = QStringLiteral("iphone");
    search.searchParameters.tenant = QStringLiteral("se");
    search.searchParameters.warehouse = QStringLiteral("Lund");
    search.searchParameters.category = QStringLiteral("iPhone");
    search.searchParameters.subcategory = QStringLiteral("iPhone 15");
    search.searchParameters.searchText = QStringLiteral("pro max");
    search.searchParameters.excludeText = QStringLiteral("case");
    return search;
}

// Text that does not parse, or is not an object, becomes an empty object. A typing slip in a test
// string therefore looks like missing members, not like a syntax error.
QJsonValue parse(const QByteArray& json) {
    return QJsonDocument::fromJson(json).object();
}

} // namespace

TEST(SavedSearchTest, PaletteAndColourByExactName) {
    QStringList names;
    for (const auto& entry : SavedSearch::availableColors()) {
        names << entry.name;
    }
    EXPECT_EQ(names, (QStringList{"red", "orange", "yellow", "green", "blue", "purple", "pink"}));

    SavedSearch search = sample();
    // Positions 5 and 4 rely on the palette order checked just above.
    const std::uint32_t purple = SavedSearch::availableColors()[5].argb;
    const std::uint32_t blue = SavedSearch::availableColors()[4].argb;
    EXPECT_EQ(search.color(), purple);
    // The name must match exactly. Wrong letter case, an empty name and an unknown name all fall
    // back to blue.
    for (const QString& other : {QStringLiteral("Purple"), QString(), QStringLiteral("teal")}) {
        search.colorName = other;
        EXPECT_EQ(search.color(), blue) << other.toStdString();
    }
}

TEST(SavedSearchTest, EqualityIsByIdAlone) {
    const SavedSearch original = sample();
    // Shares nothing but the id with the original and still compares equal; the copy below differs
    // in nothing but the id and does not.
    SavedSearch renamed;
    renamed.id = original.id;
    renamed.name = QStringLiteral("other");
    EXPECT_EQ(original, renamed);
    SavedSearch copy = original;
    copy.id = QUuid::createUuid();
    EXPECT_FALSE(original == copy);
}

TEST(SavedSearchTest, JsonRoundTripWritesTheIdUpperCaseAndReadsEitherCase) {
    const SavedSearch original = sample();
    const QByteArray json = original.toJson();
    // The bytes fix the member order as well. A QJsonObject would sort its keys and put colorName
    // first, whereas here id leads. The id is written in upper case without the braces it was
    // built from.
    EXPECT_EQ(json,
              QByteArray(R"({"id":"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0","name":"Pro \"Max\", 1 TB",)"
                         R"("colorName":"purple","iconName":"iphone","searchParameters":{"tenant":"se",)"
                         R"("warehouse":"Lund","category":"iPhone","subcategory":"iPhone 15",)"
                         R"("searchText":"pro max","excludeText":"case"}})"));
    QByteArray lowerId = json;
    lowerId.replace("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0", "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
    // Both spellings must give the same QUuid, so the letter case in a file does not affect
    // equality.
    for (const QByteArray& text : {json, lowerId}) {
        auto back = SavedSearch::fromJson(parse(text), QStringLiteral("s"));
        ASSERT_TRUE(back) << back.error().toStdString();
        EXPECT_EQ(back->id, original.id);
    }
    auto back = SavedSearch::fromJson(parse(json), QStringLiteral("s"));
    EXPECT_EQ(back->name, original.name);
    EXPECT_EQ(back->colorName, original.colorName);
    EXPECT_EQ(back->iconName, original.iconName);
    EXPECT_EQ(back->searchParameters.subcategory, original.searchParameters.subcategory);
    EXPECT_EQ(back->searchParameters.excludeText, original.searchParameters.excludeText);
}

TEST(SavedSearchTest, EveryMemberIsRequiredAndTheIdMustBeUuidText) {
    const QString params = QStringLiteral(R"("searchParameters":{"tenant":"","warehouse":"","category":"",)"
                                          R"("subcategory":"","searchText":"","excludeText":""})");
    const QString rest = QStringLiteral(R"("name":"n","colorName":"red","iconName":"i",)") + params;
    const QString valid = QStringLiteral(R"("id":"0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0",)");
    // These two must be accepted before the refusals below mean anything: they show that the
    // shared pieces are valid, so each broken text fails through its own change. Empty strings are
    // allowed as values, and an unknown member is ignored.
    ASSERT_TRUE(SavedSearch::fromJson(parse(('{' + valid + rest + '}').toUtf8()), QString()));
    ASSERT_TRUE(SavedSearch::fromJson(parse(('{' + valid + rest + R"(,"extra":1})").toUtf8()), QString()));

    // The first seven spoil the id: empty, in braces (which QUuid::fromString itself would
    // accept), wrongly divided, with a digit that is not hexadecimal, plain text, null, and a
    // number. The rest leave out a member or give it the wrong type; the last one lacks only
    // excludeText, so the nested object is checked as strictly as the outer one.
    const QString broken[] = {
        QStringLiteral(R"({"id":"",)") + rest + '}',
        QStringLiteral(R"({"id":"{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0}",)") + rest + '}',
        QStringLiteral(R"({"id":"0f1e2d3c4b5a697887 96a5b4c3d2e1f0xxxx",)") + rest + '}',
        QStringLiteral(R"({"id":"0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1fg",)") + rest + '}',
        QStringLiteral(R"({"id":"garbage",)") + rest + '}',
        QStringLiteral(R"({"id":null,)") + rest + '}',
        QStringLiteral(R"({"id":7,)") + rest + '}',
        '{' + rest + '}',
        '{' + valid + QStringLiteral(R"("name":"n","colorName":null,"iconName":"i",)") + params + '}',
        '{' + valid + QStringLiteral(R"("name":"n","colorName":"red","iconName":true,)") + params + '}',
        '{' + valid + QStringLiteral(R"("name":"n","colorName":"red","iconName":"i"})"),
        '{' + valid + QStringLiteral(R"("name":"n","colorName":"red","iconName":"i","searchParameters":[]})"),
        '{' + valid + QStringLiteral(R"("name":"n","colorName":"red","iconName":"i",)") +
            QStringLiteral(R"("searchParameters":{"tenant":"","warehouse":"","category":"","subcategory":"",)"
                           R"("searchText":""}})"),
    };
    for (const QString& json : broken) {
        EXPECT_FALSE(SavedSearch::fromJson(parse(json.toUtf8()), QString())) << json.toStdString();
    }
    // Passed directly as a value, because parse() would turn it into an object and this case is
    // about input that is not one.
    EXPECT_FALSE(SavedSearch::fromJson(QJsonValue(QStringLiteral("x")), QString()));
}
