/*
 * Checks the settings object on three levels: decoding and encoding its JSON, loading and saving
 * it through the store, and announcing changes by signals. Loading for a user tries the user's own
 * record, then the general one, then fresh defaults; saving picks the key from the object's user
 * id, writes the record and then posts a notification. The first two groups use the fixture's
 * emptied defaults, captured log lines and posts as evidence, while the signal test needs no
 * store. An object built directly must be given a store before it can save.
 */
#include "settings/UserSettings.h"

#include "SettingsFixture.h"
#include "platform/NotificationNames.h"

#include <QSignalSpy>
#include <cmath>
#include <limits>

using namespace tivora;
using tivora::test::SettingsFixture;

namespace {

// The search text repeats the name and the parameters not set here stay empty, so a test can
// recognise a search by its name alone. QUuid::fromString returns a null id for text it cannot
// parse, so callers must pass a well-formed one.
SavedSearch makeSearch(const QString& id, const QString& name) {
    SavedSearch search;
    search.id = QUuid::fromString(id);
    search.name = name;
    search.colorName = QStringLiteral("green");
    search.iconName = QStringLiteral("iphone");
    search.searchParameters.tenant = QStringLiteral("se");
    search.searchParameters.searchText = name;
    return search;
}

const QString kIdA = QStringLiteral("11111111-2222-3333-4444-555555555555");
// QUuid reads hex digits in either case, so the capitals make no difference to matching.
const QString kIdB = QStringLiteral("AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE");

// Holds all the members the strict saved search decoder asks for, ready to be spliced into a
// "savedSearches" array.
const char kSavedSearchJson[] =
    R"({"id":"11111111-2222-3333-4444-555555555555","name":"Phones","colorName":"red","iconName":"iphone",)"
    R"("searchParameters":{"tenant":"se","warehouse":"","category":"iPhone","subcategory":"","searchText":"pro",)"
    R"("excludeText":"case"}})";

} // namespace

using UserSettingsDecodingTest = SettingsFixture;

// The empty object and the one with nulls must give the same result, which makes null equal to
// absent. The second also has a member the decoder does not know, showing that such members are
// ignored rather than rejected.
TEST_F(UserSettingsDecodingTest, AbsentAndNullMembersTakeTheDecodingDefaults) {
    for (const QByteArray& json :
         {QByteArray("{}"),
          QByteArray(R"({"defaultTenant":null,"defaultWarehouseId":null,"defaultWarehouseName":null,)"
                     R"("globalShortcut":null,"showPriceWithVAT":null,"userId":null,"savedSearches":null,)"
                     R"("contentScale":null,"showFinancing12":null,"selectedFinancingPartner":null,)"
                     R"("forwardTradeIn":null,"includeProtexa":null,"protexaRebate":null,"unknown":[1]})")}) {
        SCOPED_TRACE(json.toStdString());
        auto settings = UserSettings::decode(json);
        // The streamed message is evaluated only when the assertion fails, so error() is not
        // called on a successful result.
        ASSERT_TRUE(settings) << settings.error().toStdString();
        const UserSettings& s = **settings;
        EXPECT_EQ(s.defaultTenant(), QString());
        EXPECT_EQ(s.defaultWarehouseId(), QString());
        // Unlike the tenant and the warehouse id, the warehouse name has a default that is not
        // empty.
        EXPECT_EQ(s.defaultWarehouseName(), QStringLiteral("Lund"));
        EXPECT_EQ(s.globalShortcut(), QStringLiteral("⌃⌥S"));
        EXPECT_TRUE(s.showPriceWithVAT());
        EXPECT_TRUE(s.savedSearches().isEmpty());
        EXPECT_EQ(s.userId(), std::nullopt);
        EXPECT_EQ(s.contentScale(), 1.0);
        EXPECT_FALSE(s.showFinancing12() || s.showFinancing24() || s.showFinancing36() ||
                     s.showFinancing48() || s.showFinancing60());
        EXPECT_EQ(s.selectedFinancingPartner(), std::nullopt);
        EXPECT_EQ(s.selectedFinancingOffer(), std::nullopt);
        EXPECT_FALSE(s.forwardTradeIn());
        EXPECT_TRUE(s.includeProtexa());
        EXPECT_FALSE(s.protexaRebate());
        // This value is not part of the JSON, so a decoded object starts without it.
        EXPECT_EQ(s.financingSelectionChanged(), std::nullopt);
    }
}

TEST_F(UserSettingsDecodingTest, ContentScaleKeepsOnlyTheThreeZoomSteps) {
    // A number outside the three steps becomes 1.0 and is not rounded to the nearest step: 0.75
    // gives 1.0, although 0.7 is close. It is not an error either, unlike a scale stored as text.
    // Exact comparison of doubles works here because the same decimal text parses to the same
    // value on both sides.
    const std::pair<const char*, double> cases[] = {
        {"0.85", 0.85}, {"0.7", 0.7}, {"1", 1.0}, {"1.0", 1.0},
        {"0.75", 1.0},  {"2", 1.0},   {"0", 1.0}, {"-0.7", 1.0},
    };
    for (const auto& [text, expected] : cases) {
        auto settings = UserSettings::decode(QByteArray(R"({"contentScale":)") + text + "}");
        ASSERT_TRUE(settings) << text;
        EXPECT_EQ((*settings)->contentScale(), expected) << text;
    }
}

TEST_F(UserSettingsDecodingTest, AWrongTypeAnywhereFailsTheWholeRecord) {
    // Values are not converted, so neither 1 nor "true" will do for a boolean. Of the two full
    // saved searches, the first lacks "colorName" and the second lacks "excludeText" inside its
    // parameters. The last three inputs are not JSON objects at all: an array, plain words and
    // empty input.
    const QByteArray broken[] = {
        R"({"showPriceWithVAT":"true"})",
        R"({"showPriceWithVAT":1})",
        R"({"contentScale":"1.0"})",
        R"({"defaultTenant":5})",
        R"({"userId":false})",
        R"({"savedSearches":{}})",
        R"({"savedSearches":[1]})",
        R"({"includeProtexa":0})",
        R"({"selectedFinancingOffer":["a"]})",
        // A saved search is strict: every member required, the id a real UUID text.
        R"({"savedSearches":[{"id":"11111111-2222-3333-4444-555555555555","name":"A","iconName":"iphone",)"
        R"("searchParameters":{"tenant":"","warehouse":"","category":"","subcategory":"","searchText":"",)"
        R"("excludeText":""}}]})",
        R"({"savedSearches":[{"id":"11111111-2222-3333-4444-555555555555","name":"A","colorName":"red",)"
        R"("iconName":"iphone","searchParameters":{"tenant":"","warehouse":"","category":"","subcategory":"",)"
        R"("searchText":""}}]})",
        "[]",
        "not json",
        "",
    };
    for (const QByteArray& json : broken) {
        auto settings = UserSettings::decode(json);
        EXPECT_FALSE(settings) << json.toStdString();
        // The error may only be read from a failed result, and the loop goes on after an
        // unexpected success, so the check above needs this guard.
        if (!settings) {
            EXPECT_FALSE(settings.error().isEmpty());
        }
    }
    // The same record with a valid saved search decodes.
    auto valid = UserSettings::decode(QByteArray(R"({"savedSearches":[)") + kSavedSearchJson + "]}");
    // This is the counterpart to the cases above: with all members present the same nesting is
    // accepted, so those records fail for what they lack and not for their shape.
    ASSERT_TRUE(valid) << valid.error().toStdString();
    ASSERT_EQ((*valid)->savedSearches().size(), 1);
    EXPECT_EQ((*valid)->savedSearches()[0].searchParameters.excludeText, QStringLiteral("case"));
}

TEST_F(UserSettingsDecodingTest, EncodesMembersInTheirFixedOrderAndReadsThemBack) {
    // The arguments are tenant, warehouse id, warehouse name, shortcut, VAT, saved searches, user
    // id and content scale. Several strings follow one another, so swapped ones would still
    // compile. The quotation marks and the non-ASCII letters in the name and shortcut exercise
    // escaping and UTF-8.
    UserSettings settings(QStringLiteral("no"), QStringLiteral("L2"), QStringLiteral("Malmö \"City\""),
                          QStringLiteral("⌘⌃⌥I"), false, {makeSearch(kIdA, QStringLiteral("A"))},
                          QStringLiteral("anna@kelmo.se"), 0.85);
    settings.setShowFinancing24(true);
    settings.setSelectedFinancingPartner(QStringLiteral("Resurs"));
    settings.setSelectedFinancingOffer(QStringLiteral("0%"));
    settings.setForwardTradeIn(true);
    settings.setIncludeProtexa(false);
    settings.setProtexaRebate(true);
    // Set only to show that it is not stored: it is absent from the JSON below and empty after
    // decoding.
    settings.setFinancingSelectionChanged(QStringLiteral("transient"));

    const auto json = settings.encode();
    ASSERT_TRUE(json);
    // The whole text is compared, so a new, renamed or moved member has to be changed here as
    // well. Quotation marks are escaped, while letters such as "ö" are written as they are.
    EXPECT_EQ(
        QString::fromUtf8(*json),
        QStringLiteral(
            R"({"defaultTenant":"no","defaultWarehouseId":"L2","defaultWarehouseName":"Malmö \"City\"",)"
            R"("globalShortcut":"⌘⌃⌥I","showPriceWithVAT":false,"userId":"anna@kelmo.se","savedSearches":[)"
            R"({"id":"11111111-2222-3333-4444-555555555555","name":"A","colorName":"green","iconName":"iphone",)"
            R"("searchParameters":{"tenant":"se","warehouse":"","category":"","subcategory":"","searchText":"A",)"
            R"("excludeText":""}}],"contentScale":0.85,"showFinancing12":false,"showFinancing24":true,)"
            R"("showFinancing36":false,"showFinancing48":false,"showFinancing60":false,)"
            R"("selectedFinancingPartner":"Resurs","selectedFinancingOffer":"0%","forwardTradeIn":true,)"
            R"("includeProtexa":false,"protexaRebate":true})"));

    auto decoded = UserSettings::decode(*json);
    ASSERT_TRUE(decoded);
    const UserSettings& back = **decoded;
    EXPECT_EQ(back.defaultWarehouseName(), settings.defaultWarehouseName());
    EXPECT_EQ(back.globalShortcut(), QStringLiteral("⌘⌃⌥I"));
    EXPECT_FALSE(back.showPriceWithVAT());
    EXPECT_EQ(back.userId(), QStringLiteral("anna@kelmo.se"));
    EXPECT_EQ(back.contentScale(), 0.85);
    EXPECT_TRUE(back.showFinancing24());
    EXPECT_EQ(back.selectedFinancingPartner(), QStringLiteral("Resurs"));
    EXPECT_EQ(back.selectedFinancingOffer(), QStringLiteral("0%"));
    EXPECT_TRUE(back.forwardTradeIn());
    EXPECT_FALSE(back.includeProtexa());
    EXPECT_TRUE(back.protexaRebate());
    EXPECT_EQ(back.financingSelectionChanged(), std::nullopt);

    // Optional members without a value are left out, the empty list is not.
    const auto plain = UserSettings::makeResetDefaults()->encode();
    ASSERT_TRUE(plain);
    // The user id, financing partner and financing offer have no value here and are left out. A
    // scale of 1.0 is written as 1, which the decoder reads back as 1.0.
    EXPECT_EQ(*plain,
              QByteArray(R"({"defaultTenant":"","defaultWarehouseId":"","defaultWarehouseName":"Lund",)"
                         R"("globalShortcut":"⌃⌥S","showPriceWithVAT":true,"savedSearches":[],)"
                         R"("contentScale":1,"showFinancing12":false,"showFinancing24":false,)"
                         R"("showFinancing36":false,"showFinancing48":false,"showFinancing60":false,)"
                         R"("forwardTradeIn":false,"includeProtexa":true,"protexaRebate":false})"));
}

using UserSettingsStorageTest = SettingsFixture;

TEST_F(UserSettingsStorageTest, FreshGeneralDefaultsDifferFromTheDecodingDefaults) {
    auto general = settingsStore.loadGeneral();
    EXPECT_EQ(general->globalShortcut(), QStringLiteral("⌘⌃⌥I"));
    EXPECT_EQ(general->defaultWarehouseName(), QString());
    EXPECT_EQ(general->defaultTenant(), QString());
    EXPECT_TRUE(general->showPriceWithVAT());
    EXPECT_EQ(general->userId(), std::nullopt);
    EXPECT_EQ(general->contentScale(), 1.0);
    EXPECT_EQ(logLines, (QStringList{QStringLiteral("Loading general UserSettings without userId"),
                                     QStringLiteral("⚠️ No general UserSettings found in UserDefaults"),
                                     QStringLiteral("ℹ️ Creating default UserSettings")}));
    EXPECT_FALSE(UserDefaults::standard().contains(UserSettings::generalKey)) << "loading stores nothing";

    auto reset = UserSettings::makeResetDefaults();
    // The reset defaults agree with the decoding defaults in these two members, not with the fresh
    // ones.
    EXPECT_EQ(reset->globalShortcut(), QStringLiteral("⌃⌥S"));
    EXPECT_EQ(reset->defaultWarehouseName(), QStringLiteral("Lund"));
}

TEST_F(UserSettingsStorageTest, SaveWithoutUserWritesTheGeneralRecordLogsAndPostsSynchronously) {
    auto settings = settingsStore.loadGeneral();
    settings->setDefaultTenant(QStringLiteral("se"));
    settings->setDefaultWarehouseName(QStringLiteral("Lund"));
    // Drops the lines written by loading, so the list below holds only those from save().
    logLines.clear();
    bool postedBeforeReturn = false;
    const auto id = notifications.addObserver(
        NotificationNames::userSettingsChanged, nullptr, [&](const Notification& notification) {
            // Looking up the record inside the callback shows that it is written before the post
            // goes out, so an observer may reload at once. The flag being set when save() returns
            // shows that delivery is synchronous.
            postedBeforeReturn =
                notification.userInfo.isEmpty() && settingsStore.storedRecord(UserSettings::generalKey);
        });
    settings->save();
    // The callback holds references to local variables, so it must not stay registered after the
    // test ends.
    notifications.removeObserver(id);

    EXPECT_TRUE(postedBeforeReturn);
    // There is a single post, and it carries the saved object itself.
    EXPECT_EQ(posted, std::vector<UserSettings*>{settings.get()});
    EXPECT_EQ(
        logLines,
        (QStringList{QStringLiteral("Saving UserSettings - tenant: se, warehouseId: , warehouseName: Lund, "
                                    "shortcut: ⌘⌃⌥I"),
                     QStringLiteral("Saving to general userSettings key"),
                     QStringLiteral("✅ Verified: Data was saved to general key")}));
    const auto stored = onDisk(UserSettings::generalKey);
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, *settings->encode());
    EXPECT_FALSE(stored->contains("userId"));
    // Saving without a user id touches no other key.
    EXPECT_EQ(UserDefaults::standard().keys(), QStringList{UserSettings::generalKey});
}

TEST_F(UserSettingsStorageTest, UserWithoutRecordStartsFromGeneralAndSavesOnlyTheirOwnKey) {
    // The foreign owner in this record must not reach the settings loaded from it for another
    // user.
    const QByteArray general =
        R"({"defaultTenant":"dk","defaultWarehouseName":"Lund","userId":"someone@else"})";
    store(UserSettings::generalKey, general);
    const QString user = QStringLiteral("a/b@kelmo.se"); // a slash must not become a settings group

    auto settings = settingsStore.loadForUser(user);
    // The values come from the general record, but the id is the one asked for. That id is what
    // later sends save() to the user's own key.
    EXPECT_EQ(settings->defaultTenant(), QStringLiteral("dk"));
    EXPECT_EQ(settings->userId(), user);
    EXPECT_EQ(
        logLines,
        (QStringList{
            QStringLiteral("Loading UserSettings for user: a/b@kelmo.se with key: userSettings_a/b@kelmo.se"),
            QStringLiteral("⚠️ No user-specific settings found for user: a/b@kelmo.se"),
            QStringLiteral("ℹ️ Falling back to general settings"),
            QStringLiteral("Loading general UserSettings without userId"),
            QStringLiteral("✅ Successfully loaded general settings - tenant: dk, warehouseId: , "
                           "warehouseName: Lund"),
        }));
    logLines.clear();
    settings->save();
    // Skips the first line, the summary of the saved values, and checks only which key was chosen.
    EXPECT_EQ(logLines.mid(1),
              (QStringList{QStringLiteral("Saving to user-specific key: userSettings_a/b@kelmo.se"),
                           QStringLiteral("✅ Verified: Data was saved to user-specific key")}));
    // The general record is still the same partial text, so saving for a user did not write it
    // back.
    EXPECT_EQ(onDisk(UserSettings::generalKey), general);
    const auto own = onDisk(UserSettings::userKeyPrefix + user);
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->contains(R"("userId":"a/b@kelmo.se")"));

    // The user's own record now wins, and its id is the one asked for whatever the record says.
    store(UserSettings::userKeyPrefix + user, R"({"defaultTenant":"fi","userId":"stale@kelmo.se"})");
    logLines.clear();
    auto reloaded = settingsStore.loadForUser(user);
    EXPECT_EQ(reloaded->defaultTenant(), QStringLiteral("fi"));
    EXPECT_EQ(reloaded->userId(), user);
    // The stored record names no warehouse; "Lund" here is the decoding default, not a value
    // carried over from the general record.
    EXPECT_EQ(logLines.last(), QStringLiteral("✅ Successfully loaded user-specific settings - tenant: fi, "
                                              "warehouseId: , warehouseName: Lund"));
}

// save() chooses its key from the user id. If the id in the general record survived loading, a
// save while signed out would land in that user's own record.
TEST_F(UserSettingsStorageTest, GeneralRecordNeverCarriesAUserIdSoASignedOutSaveStaysGeneral) {
    store(UserSettings::generalKey, R"({"defaultTenant":"se","userId":"anna@kelmo.se"})");
    auto general = settingsStore.loadGeneral();
    EXPECT_EQ(general->defaultTenant(), QStringLiteral("se"));
    EXPECT_EQ(general->userId(), std::nullopt);
    general->save();
    EXPECT_FALSE(
        UserDefaults::standard().contains(UserSettings::userKeyPrefix + QStringLiteral("anna@kelmo.se")));
}

// Both steps of the fallback fail here, the user's record because it is not JSON and the general
// one because of a wrong type, so loading ends at the fresh defaults.
TEST_F(UserSettingsStorageTest, UndecodableRecordsFallBackAndStayStored) {
    const QByteArray broken = R"({"showPriceWithVAT":"yes"})";
    store(UserSettings::generalKey, broken);
    store(UserSettings::userKeyPrefix + QStringLiteral("u"), "{not json");
    auto settings = settingsStore.loadForUser(QStringLiteral("u"));
    // This shortcut belongs to the fresh defaults; a decoded record without one would show ⌃⌥S.
    EXPECT_EQ(settings->globalShortcut(), QStringLiteral("⌘⌃⌥I"));
    EXPECT_EQ(settings->userId(), QStringLiteral("u"));
    // A fatal check, because the lines below index into the list. The six lines are the user load
    // and its error, the fallback, the general load and its error, and the creation of defaults.
    ASSERT_EQ(logLines.size(), 6);
    EXPECT_TRUE(logLines[1].startsWith(QStringLiteral("❌ Error loading settings for user u: ")))
        << logLines[1].toStdString();
    EXPECT_EQ(logLines[2], QStringLiteral("ℹ️ Falling back to general settings"));
    // The message has to name the offending member; the wording after that is left open.
    EXPECT_TRUE(logLines[4].startsWith(
        QStringLiteral("❌ Error loading general settings: The member \"showPriceWithVAT\"")))
        << logLines[4].toStdString();
    EXPECT_EQ(logLines[5], QStringLiteral("ℹ️ Creating default UserSettings"));
    // Loading replaces broken records only in memory, so their data can still be recovered from
    // the file.
    EXPECT_EQ(onDisk(UserSettings::generalKey), broken);
    EXPECT_TRUE(posted.empty());
}

TEST_F(UserSettingsStorageTest, EncodingFailureStoresAndPostsNothing) {
    // JSON has no way to write NaN, so encoding must fail. The constructor takes the scale as
    // given, whereas decoding would have turned an unknown step into 1.0.
    UserSettings settings(QString(), QString(), QString(), QString(), true, {}, std::nullopt,
                          std::numeric_limits<double>::quiet_NaN());
    settings.setStore(&settingsStore);
    settings.save();
    // The usual "Saving UserSettings" line is absent, so encoding comes before that line and
    // before anything is written.
    ASSERT_EQ(logLines.size(), 1);
    EXPECT_TRUE(logLines[0].startsWith(QStringLiteral("Error saving settings: ")))
        << logLines[0].toStdString();
    EXPECT_TRUE(posted.empty());
    EXPECT_FALSE(UserDefaults::standard().contains(UserSettings::generalKey));
}

TEST_F(UserSettingsStorageTest, RecordWithoutStoreLogsAndSavesNowhere) {
    // The factory returns an object with no store attached, unlike loadGeneral, whose result can
    // be saved straight away.
    auto settings = UserSettings::makeFreshGeneralDefaults();
    settings->save();
    EXPECT_EQ(logLines, QStringList{QStringLiteral("Error saving settings: no settings store")});
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(UserDefaults::standard().keys().isEmpty());
}

// Adding, updating and removing save by themselves; the test never calls save(). Posts count the
// saves, and the spy counts the change signals.
TEST_F(UserSettingsStorageTest, SavedSearchOperationsSaveAsDescribed) {
    UserSettings settings(QString(), QString(), QString(), QString(), true, {}, QStringLiteral("u@kelmo.se"),
                          1.0);
    settings.setStore(&settingsStore);
    QSignalSpy changes(&settings, &UserSettings::savedSearchesChanged);
    // Reads the names from the stored record and not from the object, so each check also proves
    // that the change was saved. It uses the record without checking it, so it may only be called
    // after a first save.
    const auto storedNames = [this] {
        QStringList names;
        auto stored =
            UserSettings::decode(*settingsStore.storedRecord(QStringLiteral("userSettings_u@kelmo.se")));
        for (const SavedSearch& search : (*stored)->savedSearches()) {
            names << search.name;
        }
        return names;
    };

    settings.addSavedSearch(makeSearch(kIdA, QStringLiteral("A1")));
    settings.addSavedSearch(makeSearch(kIdB, QStringLiteral("B")));
    // The id is already in the list, yet the search is appended: adding does not look for
    // duplicates.
    settings.addSavedSearch(makeSearch(kIdA, QStringLiteral("A2")));
    EXPECT_EQ(storedNames(), (QStringList{QStringLiteral("A1"), QStringLiteral("B"), QStringLiteral("A2")}));
    EXPECT_EQ(posted.size(), 3u);

    // Only the first of two saved searches sharing the id is replaced.
    settings.updateSavedSearch(makeSearch(kIdA, QStringLiteral("A1 edited")));
    EXPECT_EQ(storedNames(),
              (QStringList{QStringLiteral("A1 edited"), QStringLiteral("B"), QStringLiteral("A2")}));
    EXPECT_EQ(posted.size(), 4u);

    // An unknown id: updating changes and saves nothing, removing still saves.
    const QString unknown = QStringLiteral("99999999-2222-3333-4444-555555555555");
    settings.updateSavedSearch(makeSearch(unknown, QStringLiteral("X")));
    EXPECT_EQ(posted.size(), 4u);
    // Three additions and one real update make four signals; the update with an unknown id adds
    // none.
    EXPECT_EQ(changes.count(), 4);
    settings.removeSavedSearch(QUuid::fromString(unknown));
    EXPECT_EQ(posted.size(), 5u);

    // Removing takes every saved search with the id and keeps the order of the rest.
    settings.removeSavedSearch(QUuid::fromString(kIdA));
    // Both searches with this id go, "A1 edited" and "A2", whereas the update above changed only
    // the first.
    EXPECT_EQ(storedNames(), QStringList{QStringLiteral("B")});
    EXPECT_EQ(posted.size(), 6u);
    // The four signals from before plus one for each removal, including the one that matched
    // nothing.
    EXPECT_EQ(changes.count(), 6);
}

TEST(UserSettingsPublishingTest, WillChangeComesBeforeTheChangeWhileOldValuesAreStillReadable) {
    UserSettings settings(QStringLiteral("se"), QString(), QString(), QString(), true, {}, std::nullopt, 1.0);
    QStringList seen;
    QObject::connect(&settings, &UserSettings::objectWillChange, [&] {
        // Records the values as they are at the moment of the signal, which shows whether it came
        // before or after the change.
        seen << QStringLiteral("will:") + settings.defaultTenant() +
                    (settings.showPriceWithVAT() ? QStringLiteral("/vat") : QStringLiteral("/net"));
    });
    QObject::connect(&settings, &UserSettings::defaultTenantChanged,
                     [&] { seen << QStringLiteral("tenant:") + settings.defaultTenant(); });
    QObject::connect(&settings, &UserSettings::showPriceWithVATChanged,
                     [&] { seen << QStringLiteral("vat"); });

    settings.setDefaultTenant(QStringLiteral("no"));
    settings.setDefaultTenant(QStringLiteral("no")); // unchanged: nothing announced
    settings.setShowPriceWithVAT(false);
    settings.setUserId(QStringLiteral("u")); // plain fields announce nothing
    settings.setContentScale(0.7);
    // The first entry still shows "se", so the announcement precedes the new tenant. The second
    // shows "no" with VAT still on, as only the tenant has changed by then. The repeated tenant,
    // the user id and the content scale leave no entry.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("will:se/vat"), QStringLiteral("tenant:no"),
                                 QStringLiteral("will:no/vat"), QStringLiteral("vat")}));
    // Reading by name works only for a property known to Qt's meta-object system; otherwise the
    // result would be an invalid QVariant and an empty string.
    EXPECT_EQ(settings.property("defaultTenant").toString(), QStringLiteral("no"));
}
