/*
 * Plants raw JSON records in the standard user defaults, runs the store's settings migration over
 * them, and checks what is rewritten, what is dropped and what is left alone. Results are read in
 * two ways: decoded() goes through the store and the strict decoder to look at values, while
 * onDisk() rereads the settings file so that exact bytes can be compared. Records have to be
 * stored before migrateSettingsIfNeeded runs, because that call does the scanning. The log lines
 * captured by the fixture show which keys were visited.
 */
#include "settings/UserSettingsMigration.h"

#include "SettingsFixture.h"
#include "settings/UserSettings.h"

using namespace tivora;

namespace {

class UserSettingsMigrationTest : public tivora::test::SettingsFixture {
protected:
    // A missing or undecodable record is reported as a test failure and returned as null, so
    // callers assert on the pointer before using it. ADD_FAILURE is needed here because the ASSERT
    // macros return without a value and cannot be used in a function that returns one.
    std::unique_ptr<UserSettings> decoded(const QString& key) const {
        auto json = settingsStore.storedRecord(key);
        if (!json) {
            ADD_FAILURE() << "no record under " << key.toStdString();
            return nullptr;
        }
        auto settings = UserSettings::decode(*json);
        if (!settings) {
            ADD_FAILURE() << settings.error().toStdString();
            return nullptr;
        }
        return std::move(*settings);
    }
};

// The key texts are written out in full, so the tests pin the names under which records are really
// stored. A user's key is the general key, an underscore and the user id.
const QString kGeneral = QStringLiteral("userSettings");
const QString kAnna = QStringLiteral("userSettings_anna@kelmo.se");

} // namespace

// One migration runs over four settings records and three unrelated keys, then a second one shows
// that repeating it changes nothing.
TEST_F(UserSettingsMigrationTest, OldRecordsAreRewrittenCurrentOnesAndOtherKeysLeftAlone) {
    // The blank after the comma and the absent members make this text differ from what encode()
    // would write, so finding the same bytes afterwards proves the record was not re-encoded.
    const QByteArray current = R"({"defaultTenant":"no", "globalShortcut":"⌘S"})"; // partial, with a blank
    // In the old layout the search fields sit directly in each saved search instead of under
    // "searchParameters". The second entry has no "searchText" and is dropped, which is why one
    // search is expected below.
    const QByteArray oldGeneral =
        R"({"defaultTenant":"dk","defaultWarehouseId":"L1","defaultWarehouseName":"Lund","userId":"anna@kelmo.se",)"
        R"("showPriceWithVAT":false,"savedSearches":[)"
        R"({"name":"Macs","tenant":"dk","searchText":"air","warehouse":"Lund","category":"MacBook","subcategory":"Air"},)"
        R"({"name":"No text","tenant":"dk","category":"iPad"}]})";
    const QByteArray notJson = "{\"defaultTenant\":";
    const QByteArray array = R"([{"name":"x"}])";
    // This would be converted if it were visited, so unchanged bytes under the three unrelated
    // keys show that the scan skipped them.
    const QByteArray flatSearch = R"({"savedSearches":[{"name":"A","tenant":"se","searchText":"a"}]})";
    store(QStringLiteral("userSettings_keep@kelmo.se"), current);
    store(kGeneral, oldGeneral);
    store(QStringLiteral("userSettings_broken"), notJson);
    store(QStringLiteral("userSettings_array"), array);
    // Not settings records: never visited, whatever they hold.
    store(QStringLiteral("userSettingsX"), flatSearch);
    store(QStringLiteral("userSettings.showPricesWithVAT"), flatSearch);
    store(QStringLiteral("catalogETag"), flatSearch);

    settingsStore.migrateSettingsIfNeeded();

    // Only the opening line has a fixed place. The others are sorted on both sides, so the test
    // does not depend on the order in which keys are visited.
    EXPECT_EQ(logLines.first(), QStringLiteral("Checking for settings migration..."));
    QStringList rest = logLines.mid(1);
    rest.sort();
    // The JSON array gets a "Migrating" line but neither a success nor an error line. Since the
    // lists must be equal, a line about any unrelated key would fail the test too.
    QStringList expected{
        QStringLiteral("Settings for key 'userSettings_keep@kelmo.se' are already in the current format."),
        QStringLiteral("Migrating settings for key 'userSettings'"),
        QStringLiteral("Successfully migrated settings for key 'userSettings'"),
        QStringLiteral("Migrating settings for key 'userSettings_broken'"),
        QStringLiteral("Migrating settings for key 'userSettings_array'"),
    };
    // The end of the error line is left open, so only its start is checked and the line is taken
    // out before the exact comparison. value(0) gives an empty string when nothing matched, which
    // fails the check instead of indexing out of range.
    const QString error = rest.filter(QStringLiteral("Error during migration")).value(0);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Error during migration of key 'userSettings_broken': ")))
        << error.toStdString();
    rest.removeAll(error);
    expected.sort();
    EXPECT_EQ(rest, expected);
    EXPECT_TRUE(posted.empty());

    EXPECT_EQ(onDisk(QStringLiteral("userSettings_keep@kelmo.se")), current);
    EXPECT_EQ(onDisk(QStringLiteral("userSettings_broken")), notJson);
    EXPECT_EQ(onDisk(QStringLiteral("userSettings_array")), array);
    for (const QString& key :
         {QStringLiteral("userSettingsX"), QStringLiteral("userSettings.showPricesWithVAT"),
          QStringLiteral("catalogETag")}) {
        EXPECT_EQ(onDisk(key), flatSearch) << key.toStdString();
    }

    // The rewritten general record: old values kept, new members at their defaults, no owner.
    auto general = decoded(kGeneral);
    ASSERT_TRUE(general);
    EXPECT_EQ(general->defaultTenant(), QStringLiteral("dk"));
    EXPECT_EQ(general->defaultWarehouseId(), QStringLiteral("L1"));
    EXPECT_FALSE(general->showPriceWithVAT());
    EXPECT_EQ(general->globalShortcut(), QStringLiteral("⌃⌥S"));
    EXPECT_EQ(general->userId(), std::nullopt);
    // Decoding treats a null member and an absent one alike, so the raw text is searched to make
    // sure the member is really left out.
    EXPECT_FALSE(onDisk(kGeneral)->contains("userId"));
    EXPECT_EQ(general->contentScale(), 1.0);
    EXPECT_TRUE(general->includeProtexa());
    ASSERT_EQ(general->savedSearches().size(), 1);
    const SavedSearch macs = general->savedSearches()[0];
    EXPECT_EQ(macs.name, QStringLiteral("Macs"));
    // The old entry had no id, colour or icon. The id is newly made, so it can only be checked for
    // not being null; the icon follows from the category "MacBook".
    EXPECT_FALSE(macs.id.isNull());
    EXPECT_EQ(macs.colorName, QStringLiteral("blue"));
    EXPECT_EQ(macs.iconName, QStringLiteral("laptopcomputer"));
    EXPECT_EQ(macs.searchParameters.tenant, QStringLiteral("dk"));
    EXPECT_EQ(macs.searchParameters.warehouse, QStringLiteral("Lund"));
    EXPECT_EQ(macs.searchParameters.category, QStringLiteral("MacBook"));
    EXPECT_EQ(macs.searchParameters.subcategory, QStringLiteral("Air"));
    EXPECT_EQ(macs.searchParameters.searchText, QStringLiteral("air"));
    EXPECT_EQ(macs.searchParameters.excludeText, QString());

    // Nothing is lost: the original bytes stay under a backup key that the scan does not visit.
    EXPECT_EQ(onDisk(UserSettingsMigration::backupKeyPrefix + kGeneral), oldGeneral);
    // A record that could not be parsed was not overwritten either, so it gets no backup.
    EXPECT_FALSE(UserDefaults::standard().contains(UserSettingsMigration::backupKeyPrefix +
                                                   QStringLiteral("userSettings_broken")));

    // The second launch finds everything current (or still unreadable) and writes nothing.
    const QByteArray migrated = *onDisk(kGeneral);
    logLines.clear();
    settingsStore.migrateSettingsIfNeeded();
    EXPECT_TRUE(logLines.contains(
        QStringLiteral("Settings for key 'userSettings' are already in the current format.")));
    EXPECT_EQ(logLines.filter(QStringLiteral("Successfully migrated")), QStringList());
    // If the scan took backups for settings records, the second run would log their keys.
    EXPECT_EQ(logLines.filter(QStringLiteral("userSettingsBackup_")), QStringList());
    EXPECT_EQ(onDisk(kGeneral), migrated);
    // A second backup would have replaced the old bytes with the migrated ones.
    EXPECT_EQ(onDisk(UserSettingsMigration::backupKeyPrefix + kGeneral), oldGeneral);
}

TEST_F(UserSettingsMigrationTest, OldSavedSearchEntriesConvertOrDrop) {
    struct Case {
        const char* entry;
        const char* icon; // nullptr: the entry is dropped
    };
    // "IPAD" still gives "ipad", so letter case does not matter there, but " iphone" with a
    // leading blank falls back to "desktopcomputer": the text is neither trimmed nor searched for
    // a part. A category of the wrong type counts as absent. Name, tenant and search text must be
    // strings, or the entry is dropped.
    const Case cases[] = {
        {R"({"name":"a","tenant":"se","searchText":"x","category":"iPhone"})", "iphone"},
        {R"({"name":"a","tenant":"se","searchText":"x","category":"IPAD"})", "ipad"},
        {R"({"name":"a","tenant":"se","searchText":"x","category":"MacBook"})", "laptopcomputer"},
        {R"({"name":"a","tenant":"se","searchText":"x","category":"iMac"})", "desktopcomputer"},
        {R"({"name":"a","tenant":"se","searchText":"x","category":"Mac Studio"})", "macstudio"},
        {R"({"name":"a","tenant":"se","searchText":"x","category":"Mac mini"})", "macmini"},
        {R"({"name":"a","tenant":"se","searchText":"x","category":"Apple Watch"})", "applewatch"},
        {R"({"name":"a","tenant":"se","searchText":"x","category":"Apple TV"})", "appletv"},
        {R"({"name":"a","tenant":"se","searchText":"x","category":"AirPods"})", "airpods"},
        {R"({"name":"a","tenant":"se","searchText":"x","category":"Mac Pro"})", "desktopcomputer"},
        {R"({"name":"a","tenant":"se","searchText":"x","category":" iphone"})", "desktopcomputer"},
        {R"({"name":"a","tenant":"se","searchText":"x"})", "desktopcomputer"},
        {R"({"name":"a","tenant":"se","searchText":"x","category":5,"warehouse":null})", "desktopcomputer"},
        {R"({"name":"a","tenant":"se","category":"iPhone"})", nullptr},
        {R"({"name":"a","searchText":"x"})", nullptr},
        {R"({"name":7,"tenant":"se","searchText":"x"})", nullptr},
        {R"({"tenant":"se","searchText":"x","id":"11111111-2222-3333-4444-555555555555","colorName":"red"})",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Each round overwrites the record migrated in the round before, so there is old data to
        // convert again.
        store(kAnna, QByteArray(R"({"defaultTenant":"no","savedSearches":[)") + c.entry + "]}");
        settingsStore.migrateSettingsIfNeeded();
        auto settings = decoded(kAnna);
        ASSERT_TRUE(settings);
        if (!c.icon) {
            EXPECT_TRUE(settings->savedSearches().isEmpty());
            continue;
        }
        ASSERT_EQ(settings->savedSearches().size(), 1);
        const SavedSearch search = settings->savedSearches()[0];
        EXPECT_EQ(search.iconName, QString::fromLatin1(c.icon));
        // Qt compares a null and an empty QString as equal, so either passes.
        EXPECT_EQ(search.searchParameters.warehouse, QString());
        EXPECT_EQ(search.searchParameters.subcategory, QString());
    }
}

TEST_F(UserSettingsMigrationTest, MissingOrMistypedOldMembersTakeTheMigrationFallbacks) {
    // VAT stored as text fails the current decoder; the old reader counts it as absent.
    store(kAnna,
          R"({"showPriceWithVAT":"no","defaultWarehouseId":"L9","globalShortcut":null,"defaultTenant":3})");
    // Flat saved searches with no other members; an array holding a non-object counts as absent.
    store(kGeneral, R"({"savedSearches":[{"name":"a","tenant":"se","searchText":"x"}, 1]})");
    settingsStore.migrateSettingsIfNeeded();

    auto anna = decoded(kAnna);
    ASSERT_TRUE(anna);
    EXPECT_TRUE(anna->showPriceWithVAT());
    EXPECT_EQ(anna->defaultWarehouseId(), QStringLiteral("L9"));
    // The migration falls back to "se", while the decoder turns an absent tenant into an empty
    // string. The tenant therefore tells which path a record has taken.
    EXPECT_EQ(anna->defaultTenant(), QStringLiteral("se"));
    EXPECT_EQ(anna->defaultWarehouseName(), QStringLiteral("Lund"));
    EXPECT_EQ(anna->globalShortcut(), QStringLiteral("⌃⌥S"));
    // The owner is taken from the old record, not from the key; loading supplies it anyway.
    EXPECT_FALSE(onDisk(kAnna)->contains("userId"));
    EXPECT_EQ(settingsStore.loadForUser(QStringLiteral("anna@kelmo.se"))->userId(),
              QStringLiteral("anna@kelmo.se"));

    auto general = decoded(kGeneral);
    ASSERT_TRUE(general);
    // The well-formed first entry is lost as well, because the number beside it voids the whole
    // array. An entry that merely lacks a member is dropped alone.
    EXPECT_TRUE(general->savedSearches().isEmpty());
    EXPECT_EQ(general->defaultTenant(), QStringLiteral("se"));
}

TEST_F(UserSettingsMigrationTest, BrokenCurrentRecordIsMigratedAndKeptInTheBackup) {
    // One saved search lacks its colour: the record no longer decodes, and the old reader finds no
    // flat entries in it, so the saved searches and the financing choices are gone from the record.
    const QByteArray broken =
        R"({"defaultTenant":"fi","contentScale":0.7,"showFinancing12":true,"userId":"anna@kelmo.se",)"
        R"("savedSearches":[{"id":"11111111-2222-3333-4444-555555555555","name":"A","iconName":"iphone",)"
        R"("searchParameters":{"tenant":"fi","warehouse":"","category":"","subcategory":"","searchText":"a",)"
        R"("excludeText":""}}]})";
    store(kAnna, broken);
    settingsStore.migrateSettingsIfNeeded();
    auto anna = decoded(kAnna);
    ASSERT_TRUE(anna);
    EXPECT_EQ(anna->defaultTenant(), QStringLiteral("fi"));
    // Under a user's key the migration keeps the owner found in the record; under the general key
    // it removes it.
    EXPECT_EQ(anna->userId(), QStringLiteral("anna@kelmo.se"));
    EXPECT_TRUE(anna->savedSearches().isEmpty());
    EXPECT_EQ(anna->contentScale(), 1.0);
    EXPECT_FALSE(anna->showFinancing12());
    EXPECT_EQ(onDisk(UserSettingsMigration::backupKeyPrefix + kAnna), broken);
}

// An empty list holds no flat entry that could fail the decoder, so the record counts as current
// and keeps its bytes. Its absent tenant then reads as empty and not as the migration's "se".
TEST_F(UserSettingsMigrationTest, OldRecordWithoutSavedSearchesAlreadyDecodesAndKeepsItsGaps) {
    const QByteArray record = R"({"defaultWarehouseName":"Malmö","savedSearches":[]})";
    store(kGeneral, record);
    settingsStore.migrateSettingsIfNeeded();
    EXPECT_EQ(onDisk(kGeneral), record);
    EXPECT_EQ(settingsStore.loadGeneral()->defaultTenant(), QString());
}
