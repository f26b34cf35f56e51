/*
 * Exercises adding, editing, cancelling, deleting and applying saved searches, and checks the
 * outcome in the stored record rather than in memory. The model works on a draft: beginAdding or
 * beginEditing fills it, the test changes it, and saveDraft writes it to the settings while
 * closeSheet drops it. The recorded posts show whether an operation announced a change, so tests
 * clear them after their own preparation.
 */
#include "search/SavedSearchesModel.h"

#include "settings/SettingsFixture.h"

#include <gtest/gtest.h>

namespace tivora {
namespace {

// The six values are positional and all strings, so a swapped pair would still compile: tenant,
// warehouse, category, subcategory, text, exclude.
ProductSearchParameters params(QString tenant, QString warehouse, QString category, QString subcategory,
                               QString text, QString exclude) {
    return {std::move(tenant),      std::move(warehouse), std::move(category),
            std::move(subcategory), std::move(text),      std::move(exclude)};
}

SavedSearch saved(QString name, ProductSearchParameters searchParams, QString color = "green",
                  QString icon = "ipad") {
    // A fresh id per call keeps searches apart even when their names are equal.
    return {QUuid::createUuid(), std::move(name), std::move(color), std::move(icon), std::move(searchParams)};
}

// The saved-search operations against a real settings object that stores into the (temporary) user
// defaults.
class SavedSearchesModelTest : public test::SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        settings = settingsStore.makeFreshGeneralDefaults();
        settings->setUserId(QStringLiteral("anna@example.com"));
    }

    // What the next launch would read back.
    QList<SavedSearch> stored() const {
        // A missing record and one that cannot be decoded both read as an empty list.
        const std::optional<QByteArray> record = onDisk(settings->storageKey());
        if (!record) {
            return {};
        }
        auto decoded = UserSettings::decode(*record);
        return decoded ? (*decoded)->savedSearches() : QList<SavedSearch>{};
    }

    static QStringList names(const QList<SavedSearch>& list) {
        QStringList result;
        for (const SavedSearch& search : list) {
            result << search.name;
        }
        return result;
    }

    std::unique_ptr<UserSettings> settings;
};

TEST_F(SavedSearchesModelTest, ApplyKeepsTenantAndWarehouseAndTakesTheRestEmptiesIncluded) {
    const SavedSearch search = saved("Phones", params("dk", "Malmö", "iPhone", "", "", "case"));
    // Tenant and warehouse come from the current search, the other four from the saved one. The
    // empty subcategory replaces "MacBook Air" instead of leaving it in place.
    const ProductSearchParameters result =
        SavedSearchesModel::applied(search, params("se", "Lund", "Mac", "MacBook Air", "pro", "x"));
    EXPECT_EQ(result.toJson(), params("se", "Lund", "iPhone", "", "", "case").toJson());
}

TEST_F(SavedSearchesModelTest, AddingStartsFromTheCurrentSearchAndAppendsOnSave) {
    SavedSearchesModel model(settings.get());
    // The draft takes over the current search with tenant and warehouse blanked, and its icon
    // follows the category: "MacBook" gives "laptopcomputer".
    model.beginAdding(params("se", "Lund", "MacBook", "MacBook Air", "m3", "refurb"));
    EXPECT_EQ(model.sheet(), SavedSearchesModel::Sheet::add);
    EXPECT_EQ(model.draft().name, "");
    EXPECT_EQ(model.draft().colorName, "blue");
    EXPECT_EQ(model.draft().iconName, "laptopcomputer");
    EXPECT_EQ(model.draft().searchParams.toJson(),
              params("", "", "MacBook", "MacBook Air", "m3", "refurb").toJson());

    model.draft().name = "Airs & Pros";
    model.saveDraft();
    model.draft().name = "Airs & Pros"; // a second save with the same name is kept as another search
    model.saveDraft();

    const QList<SavedSearch> list = stored();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].name, "Airs & Pros");
    EXPECT_NE(list[0].id, list[1].id);
    // Saving leaves the parameters in the draft, which is why the second save needs just a name
    // and why they can still be compared here.
    EXPECT_EQ(list[0].searchParameters.toJson(), model.draft().searchParams.toJson());
    // One post per save.
    EXPECT_EQ(posted.size(), 2u);
}

TEST_F(SavedSearchesModelTest, EditingReplacesInPlaceAndCancelStoresNothing) {
    const SavedSearch a = saved("A", params("dk", "Malmö", "iPad", "", "air", ""));
    const SavedSearch b = saved("B", params("", "", "", "", "watch", ""));
    const SavedSearch c = saved("C", params("", "", "", "", "tv", ""));
    settings->setSavedSearches({a, b, c});
    settings->save();
    // Forgets what the preparation posted, so the check after the cancel sees the model's own
    // posts.
    posted.clear();

    SavedSearchesModel model(settings.get());
    model.beginEditing(b);
    EXPECT_EQ(model.sheet(), SavedSearchesModel::Sheet::edit);
    // The draft is a copy; the change reaches the settings through saveDraft and through nothing
    // else in this test.
    model.draft().name = "changed but cancelled";
    model.closeSheet();
    EXPECT_EQ(names(stored()), (QStringList{"A", "B", "C"}));
    EXPECT_TRUE(posted.empty());

    // Editing keeps the stored tenant and warehouse of the search.
    model.beginEditing(a);
    EXPECT_EQ(model.draft().searchParams.tenant, "dk");
    EXPECT_EQ(model.draft().name, "A");
    model.draft().name = "A2";
    model.draft().iconName = "wrench.and.screwdriver";
    model.saveDraft();
    const QList<SavedSearch> list = stored();
    EXPECT_EQ(names(list), (QStringList{"A2", "B", "C"}));
    // The entry is found by its id and replaced at its old position, so neither the id nor the
    // order changes with the new name.
    EXPECT_EQ(list[0].id, a.id);
    EXPECT_EQ(list[0].iconName, "wrench.and.screwdriver");
    EXPECT_EQ(list[0].searchParameters.warehouse, "Malmö");
}

TEST_F(SavedSearchesModelTest, SavingAnEditOfADeletedSearchChangesNothing) {
    const SavedSearch a = saved("A", params("", "", "", "", "", ""));
    settings->setSavedSearches({a});
    settings->save();
    SavedSearchesModel model(settings.get());
    model.beginEditing(a);
    // Deleting is stored at once, while the draft of the same search stays open and still carries
    // the deleted id.
    model.deleteSavedSearch(a);
    EXPECT_TRUE(stored().isEmpty());
    posted.clear();
    model.draft().name = "ghost";
    // The id is no longer in the list, so the save neither appends the draft nor writes or posts
    // anything.
    model.saveDraft();
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(posted.empty());
}

TEST_F(SavedSearchesModelTest, IconForCategory) {
    // The whole name has to match, ignoring case: "IPAD" finds "ipad", but "MacBook " with its
    // trailing blank does not match and gets the default "iphone", as do unknown and empty names.
    const std::vector<std::pair<QString, QString>> cases{
        {"iPhone", "iphone"},
        {"IPAD", "ipad"},
        {"MacBook", "laptopcomputer"},
        {"iMac", "desktopcomputer"},
        {"Mac Studio", "macstudio"},
        {"mac mini", "macmini"},
        {"Apple Watch", "applewatch"},
        {"Apple TV", "appletv"},
        {"AirPods", "airpods"},
        {"Accessories", "iphone"},
        {"", "iphone"},
        {"MacBook ", "iphone"},
    };
    for (const auto& [category, icon] : cases) {
        EXPECT_EQ(SavedSearchesModel::iconForCategory(category), icon) << category.toStdString();
    }
}

} // namespace
} // namespace tivora
