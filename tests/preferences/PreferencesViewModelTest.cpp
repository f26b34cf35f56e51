/*
 * Checks that the preferences view model edits working copies and lets them reach the settings
 * only through a successful save. Each test builds a fixture with a development backend, a
 * catalogue store and settings kept in a temporary folder, then opens a model and waits for its
 * warehouse load. Control runs from the saved settings into the model, through edits or a reset,
 * and out again by saveSettings(), which asks the hot-key control first when the shortcut has
 * changed. Whether signIn() ran before open() decides if that load succeeds. The last tests follow
 * a sign-out, which runs in an object of the fixture and so goes on after the model is gone.
 */
#include "preferences/PreferencesViewModel.h"

#include "backend/AuthManager.h"
#include "backend/Backend.h"
#include "backend/KeychainSession.h"
#include "backend/SessionSignOut.h"
#include "catalog/CatalogStore.h"
#include "catalog/CatalogStoreSession.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "platform/WorkerPool.h"
#include "preferences/HotKeyControl.h"
#include "services/ConfigurationService.h"
#include "settings/UserSettings.h"
#include "settings/UserSettingsStore.h"
#include "support/AsyncWait.h"
#include "support/DevBackend.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

using namespace tivora;
using namespace std::chrono_literals;

namespace {

// Catalogue order differs from name order, so "first" is visibly the catalogue's first.
const char* kCatalog = R"({"version":1,"generated":"g",
  "locations":[{"code":"L1","name":"Malmö"},{"code":"L2","name":"Lund"},{"code":"L3","name":"Bergen"}],
  "groups":[],"classes":[],"items":[]})";
// A valid catalogue that happens to be empty. The load succeeds with no warehouses, which is a
// different path from a load that fails and sets an error message.
const char* kNoLocations =
    R"({"version":1,"generated":"g","locations":[],"groups":[],"classes":[],"items":[]})";

// The hot-key manager as the preferences see it, with what it was asked.
class FakeHotKey : public HotKeyControl {
public:
    // An empty optional means the shortcut was taken; a text is the reason for a refusal. The call
    // is logged before the answer is given, so a refused attempt shows in `calls` too.
    std::optional<QString> activate(const QString& shortcut) override {
        calls << QStringLiteral("activate ") + shortcut;
        return refusal;
    }
    // Logged in the same list as activate(), so a test can compare the order of releasing, taking
    // back and grabbing in one go.
    void setSuspended(bool suspended) override {
        calls << (suspended ? QStringLiteral("suspend") : QStringLiteral("resume"));
    }
    QStringList calls;
    std::optional<QString> refusal;
};

// Members are built from top to bottom and destroyed in reverse, so each object that takes another
// by reference or pointer must stand below it: `defaults` before `store` and `settingsStore`,
// `store` before `session`, `session` before `auth`, and `auth` before `signOut`.
class PreferencesViewModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fresh random service name for each test keeps the stored session of one test, or of an
        // installed application, from being found by another.
        Backend::setKeychainService(QStringLiteral("com.kelmo.Tivora.test.%1.session")
                                        .arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
        backend.server().setCatalog(QByteArray(kCatalog));
        // Apart from the shortcut, these values differ from what a reset gives (no tenant, all
        // warehouses, VAT shown, scale 1.0), so a test can tell saved values from defaults. The
        // shortcut ⌃⌥S is also the default, so the reset test changes it beforehand.
        settings = std::make_unique<UserSettings>(
            QStringLiteral("se"), QStringLiteral("L2"), QStringLiteral("Lund"), QStringLiteral("⌃⌥S"), false,
            QList<SavedSearch>{}, QUuid::createUuid().toString(QUuid::WithoutBraces), 0.85);
        // The store writes through `defaults` into the temporary folder. Tests ask it for
        // storedRecord() to tell a change in memory from one that was really saved.
        settings->setStore(&settingsStore);
    }

    void TearDown() override {
        store.stop();
        // The stop finishes on the pool with `defaults`, which goes with this fixture.
        WorkerPool::shared().waitForDone();
    }

    // The catalogue is reachable (a signed-in store) or not.
    void signIn() { store.start(backend.token(), true); }

    // Returns a model whose first load has ended, well or badly. Tests can then compare warehouses
    // and errors at once, without a late load result changing them halfway.
    std::unique_ptr<PreferencesViewModel> open() {
        auto model = std::make_unique<PreferencesViewModel>(*settings, auth, signOut, configuration, &hotKey);
        waitForLoad(*model);
        return model;
    }

    static void waitForLoad(const PreferencesViewModel& model) {
        // qWaitFor keeps the event loop running, which lets a load that finishes elsewhere deliver
        // its result here. The limit is 20 seconds, and it returns as soon as loading ends.
        EXPECT_TRUE(QTest::qWaitFor([&model] { return !model.isLoading(); }, 20000));
    }

    // Writes straight to the settings, past any model. It is called before open(), because the
    // model starts from the values it finds then.
    void setSavedWarehouse(const char* id, const char* name) {
        settings->setDefaultWarehouseId(QString::fromUtf8(id));
        settings->setDefaultWarehouseName(QString::fromUtf8(name));
    }

    QTemporaryDir home;
    UserDefaults defaults{home.filePath(QStringLiteral("settings.conf"))};
    test::DevBackend backend;
    CatalogStore store{NotificationCenter::defaultCenter(),
                       CatalogStore::Options{home.filePath(QStringLiteral("catalog.json")), &defaults, 120s}};
    CatalogStoreSession session{store};
    AuthManager auth{session, NotificationCenter::defaultCenter(), [] {
                         return QDateTime::currentDateTimeUtc();
                     }};
    SessionSignOut signOut{auth};
    ConfigurationService configuration{store};
    FakeHotKey hotKey;
    UserSettingsStore settingsStore{defaults, NotificationCenter::defaultCenter()};
    std::unique_ptr<UserSettings> settings;
};

TEST_F(PreferencesViewModelTest, StartsFromTheSavedValues) {
    const auto model = open();
    EXPECT_EQ(model->selectedTenant(), QStringLiteral("se"));
    EXPECT_FALSE(model->showPriceWithVAT());
    EXPECT_EQ(model->contentScale(), 0.85);
    EXPECT_EQ(model->globalShortcut(), QStringLiteral("⌃⌥S"));
    EXPECT_FALSE(model->isRecording());
    EXPECT_FALSE(model->isSigningOut());
}

TEST_F(PreferencesViewModelTest, LoadedWarehousesRepairOnlyAMissingChoice) {
    struct Case {
        const char* name;
        const char* catalog;
        const char* savedId;
        const char* savedName;
        const char* id;
        const char* expectedName;
    };
    // An empty saved id means all warehouses and is a valid choice, so it survives even an empty
    // catalogue. Only an id that is absent from the list is replaced: GONE becomes L1, the first
    // entry in catalogue order, although Bergen (L3) would be first by name. With no entry to fall
    // back on, GONE becomes the empty choice.
    for (const Case& c : {
             Case{"all warehouses survive", kCatalog, "", "", "", ""},
             Case{"present id keeps its choice", kCatalog, "L3", "Bergen", "L3", "Bergen"},
             Case{"stale name is corrected", kCatalog, "L2", "Lund (old)", "L2", "Lund"},
             Case{"missing id takes the catalogue's first", kCatalog, "GONE", "Gone", "L1", "Malmö"},
             Case{"missing id without locations", kNoLocations, "GONE", "Gone", "", ""},
             Case{"all warehouses without locations", kNoLocations, "", "", "", ""},
         }) {
        SCOPED_TRACE(c.name);
        backend.server().setCatalog(QByteArray(c.catalog));
        // The store is still running from the previous case. It is stopped and started again after
        // the server got its new catalogue, so that the case loads its own data.
        store.stop();
        signIn();
        setSavedWarehouse(c.savedId, c.savedName);
        const auto model = open();
        EXPECT_FALSE(model->errorMessage());
        // This compares pointers, not text. It works because the table holds the very pointers
        // kCatalog and kNoLocations.
        EXPECT_EQ(model->warehouses().size(), c.catalog == kCatalog ? 3u : 0u);
        EXPECT_EQ(model->selectedWarehouseId(), QString::fromUtf8(c.id));
        EXPECT_EQ(model->selectedWarehouseName(), QString::fromUtf8(c.expectedName));
        // Nothing reaches the settings before a save.
        EXPECT_EQ(settings->defaultWarehouseId(), QString::fromUtf8(c.savedId));
    }
}

TEST_F(PreferencesViewModelTest, FailedLoadShowsTheReasonAndKeepsTheChoice) {
    // signIn() is left out, so the store has no catalogue to give. GONE would be replaced after a
    // successful load; here it has to stay, since a failed load says nothing about which
    // warehouses exist.
    setSavedWarehouse("GONE", "Gone");
    const auto model = open();
    EXPECT_FALSE(model->isLoading());
    EXPECT_TRUE(model->warehouses().empty());
    ASSERT_TRUE(model->errorMessage());
    EXPECT_EQ(*model->errorMessage(), QStringLiteral("Failed to load warehouses: ") +
                                          CatalogStore::description(CatalogStore::StoreError::noCatalog));
    EXPECT_EQ(model->selectedWarehouseId(), QStringLiteral("GONE"));
    EXPECT_EQ(model->selectedWarehouseName(), QStringLiteral("Gone"));

    // A reset loads again; with the catalogue back the error goes.
    signIn();
    // The reset returns while its load is still under way. The two checks after it run before the
    // event loop does, so they see the busy state and the old error already cleared.
    model->resetToDefaults();
    EXPECT_TRUE(model->isLoading());
    EXPECT_FALSE(model->errorMessage());
    waitForLoad(*model);
    EXPECT_FALSE(model->errorMessage());
    EXPECT_EQ(model->warehouses().size(), 3u);
}

TEST_F(PreferencesViewModelTest, PickerChoiceSetsIdAndName) {
    signIn();
    const auto model = open();
    model->selectWarehouse(QStringLiteral("L3"));
    EXPECT_EQ(model->selectedWarehouseName(), QStringLiteral("Bergen"));
    // A null string picks all warehouses and clears the name with the id. In Qt a null string
    // equals an empty one, so the comparisons below hold for either.
    model->selectWarehouse(QString());
    EXPECT_EQ(model->selectedWarehouseId(), QString());
    EXPECT_EQ(model->selectedWarehouseName(), QString());
    model->selectWarehouse(QStringLiteral("L1"));
    // An id that is not in the list is taken over, but there is no name to look up, so the name of
    // the previous choice stays: L1 gave Malmö, and UNKNOWN keeps it.
    model->selectWarehouse(QStringLiteral("UNKNOWN"));
    EXPECT_EQ(model->selectedWarehouseId(), QStringLiteral("UNKNOWN"));
    EXPECT_EQ(model->selectedWarehouseName(), QStringLiteral("Malmö"));
}

TEST_F(PreferencesViewModelTest, SaveWritesTheWorkingValuesInOrderThenSaves) {
    signIn();
    const auto model = open();
    model->selectWarehouse(QStringLiteral("L3"));
    model->setShowPriceWithVAT(true);
    model->setContentScale(0.7);
    model->setRecording(true);
    // Recording a shortcut also ends the recording, which is why the hot key is resumed here and
    // not at the save. The expected calls at the end of the test rely on this.
    model->recordShortcut(QStringLiteral("⇧⌘F5"));
    settings->setDefaultTenant(QStringLiteral("dk")); // the view model's tenant goes back in

    QStringList order;
    // Builds one slot per signal. `order` is captured by reference, so all slots append to one
    // list, while `what` is copied because the outer call has returned by the time the slot runs.
    const auto note = [&order](const char* what) {
        return [&order, what] {
            order << QString::fromLatin1(what);
        };
    };
    QObject::connect(settings.get(), &UserSettings::defaultTenantChanged, note("tenant"));
    QObject::connect(settings.get(), &UserSettings::defaultWarehouseIdChanged, note("warehouse id"));
    QObject::connect(settings.get(), &UserSettings::defaultWarehouseNameChanged, note("warehouse name"));
    QObject::connect(settings.get(), &UserSettings::showPriceWithVATChanged, note("vat"));
    QObject::connect(settings.get(), &UserSettings::globalShortcutChanged, note("shortcut"));
    QObject context;
    double scaleAtSave = 0;
    // The observer notes the scale at the moment of the notification. That proves the new scale
    // was already in the settings when others were told of the save, which the order list does not
    // show because no slot listens for the scale.
    NotificationCenter::defaultCenter().addObserver(NotificationNames::userSettingsChanged, &context,
                                                    [&](const Notification&) {
                                                        order << QStringLiteral("saved");
                                                        scaleAtSave = settings->contentScale();
                                                    });

    EXPECT_TRUE(model->saveSettings());
    EXPECT_EQ(order, (QStringList{QStringLiteral("tenant"), QStringLiteral("warehouse id"),
                                  QStringLiteral("warehouse name"), QStringLiteral("vat"),
                                  QStringLiteral("shortcut"), QStringLiteral("saved")}));
    EXPECT_EQ(scaleAtSave, 0.7);
    // Decodes the stored record instead of asking `settings`, so the checks cover what a later
    // start would read and not just the object in memory.
    const auto stored = UserSettings::decode(*settingsStore.storedRecord(settings->storageKey()));
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)->defaultTenant(), QStringLiteral("se"));
    EXPECT_EQ((*stored)->defaultWarehouseId(), QStringLiteral("L3"));
    EXPECT_EQ((*stored)->defaultWarehouseName(), QStringLiteral("Bergen"));
    EXPECT_TRUE((*stored)->showPriceWithVAT());
    EXPECT_EQ((*stored)->contentScale(), 0.7);
    EXPECT_EQ((*stored)->globalShortcut(), QStringLiteral("⇧⌘F5"));
    // Recording released and took back the current hot key; the new one is grabbed only at the
    // save.
    EXPECT_EQ(hotKey.calls, (QStringList{QStringLiteral("suspend"), QStringLiteral("resume"),
                                         QStringLiteral("activate ⇧⌘F5")}));
}

TEST_F(PreferencesViewModelTest, ClosingWithoutSaveLeavesTheSettingsUntouched) {
    signIn();
    {
        const auto model = open();
        // Counts changes of the settings during the edits, the reset and its reload. Comparing
        // only the final values would miss a change that was made and then undone.
        QSignalSpy settingsChanged(settings.get(), &UserSettings::objectWillChange);
        model->selectWarehouse(QString());
        model->setShowPriceWithVAT(true);
        model->setRecording(true);
        model->recordShortcut(QStringLiteral("⌘K"));
        model->resetToDefaults();
        waitForLoad(*model);
        EXPECT_EQ(settingsChanged.size(), 0);
    }
    // The inner block has ended, so the model is destroyed by now. These checks therefore also
    // cover anything its destruction might have written.
    EXPECT_EQ(settings->defaultWarehouseId(), QStringLiteral("L2"));
    EXPECT_EQ(settings->globalShortcut(), QStringLiteral("⌃⌥S"));
    EXPECT_FALSE(settings->showPriceWithVAT());
    EXPECT_FALSE(settingsStore.storedRecord(settings->storageKey()));
    EXPECT_FALSE(hotKey.calls.contains(QStringLiteral("activate ⌘K")));
}

TEST_F(PreferencesViewModelTest, ResetThenSaveWritesTheDefaults) {
    // Moves the shortcut away from the default ⌃⌥S; otherwise the last check of the loop would
    // hold without the reset doing anything.
    settings->setGlobalShortcut(QStringLiteral("⌘⌃⌥I"));
    for (const bool catalogue : {true, false}) {
        SCOPED_TRACE(catalogue ? "with catalogue" : "load failed");
        // The first pass leaves the store running. Stopping it here makes the second pass, which
        // does not sign in, load without a catalogue.
        store.stop();
        if (catalogue) {
            signIn();
        }
        const auto model = open();
        model->resetToDefaults();
        waitForLoad(*model);
        EXPECT_TRUE(model->saveSettings());
        EXPECT_EQ(settings->defaultTenant(), QString());
        // All warehouses, id and name together, whether or not the catalogue has warehouses.
        EXPECT_EQ(settings->defaultWarehouseId(), QString());
        EXPECT_EQ(settings->defaultWarehouseName(), QString());
        EXPECT_TRUE(settings->showPriceWithVAT());
        EXPECT_EQ(settings->contentScale(), 1.0);
        EXPECT_EQ(settings->globalShortcut(), QStringLiteral("⌃⌥S"));
    }
}

TEST_F(PreferencesViewModelTest, ShortcutThatCannotBeGrabbedIsNotSaved) {
    signIn();
    const auto model = open();
    model->setRecording(true);
    model->recordShortcut(QStringLiteral("⌃⌥Space"));
    // Set after the recording, because a refusal comes only from activate(), and that is called at
    // the save.
    hotKey.refusal = QStringLiteral("⌃⌥Space is in use by another application.");
    model->setShowPriceWithVAT(true);

    // A refused shortcut stops the whole save. The VAT edit made above is not written either, so
    // the settings never hold half of the user's changes.
    EXPECT_FALSE(model->saveSettings());
    EXPECT_EQ(model->shortcutError(), hotKey.refusal);
    EXPECT_EQ(settings->globalShortcut(), QStringLiteral("⌃⌥S"));
    EXPECT_FALSE(settings->showPriceWithVAT());
    EXPECT_FALSE(settingsStore.storedRecord(settings->storageKey()));

    // Recording another one clears the error; an unchanged shortcut is not grabbed again.
    model->setRecording(true);
    model->recordShortcut(QStringLiteral("⌃⌥S"));
    EXPECT_FALSE(model->shortcutError());
    // From here the list holds only what the second save asks for. The refusal is still set, so a
    // needless grab of ⌃⌥S would also make that save fail.
    hotKey.calls.clear();
    EXPECT_TRUE(model->saveSettings());
    EXPECT_TRUE(hotKey.calls.isEmpty());
    EXPECT_TRUE(settings->showPriceWithVAT());
}

TEST_F(PreferencesViewModelTest, ClosingWhileRecordingTakesTheHotKeyBack) {
    auto model = open();
    model->setRecording(true);
    // Turning recording on twice must release the hot key once; otherwise the single resume at the
    // end would not match.
    model->setRecording(true);
    // Destroying the model while it records has to resume the hot key, as nobody else would do it
    // once the screen is gone.
    model.reset();
    EXPECT_EQ(hotKey.calls, (QStringList{QStringLiteral("suspend"), QStringLiteral("resume")}));
}

// Local first: the screen hears of the end as soon as the session is gone here, while the backend's
// slow logout is still under way; the sign-out counts as busy until that request has ended.
TEST_F(PreferencesViewModelTest, SignOutEndsTheSessionLocallyAtOnceAndAtTheBackendInTheBackground) {
    dev::Fault slowLogout;
    // Three seconds leave a clear gap between the local end of the session and the answer of the
    // backend, so the checks in between can see the state where only the first has happened.
    slowLogout.delayMs = 3000;
    backend.server().addFault(QStringLiteral("api/logout"), slowLogout);
    // A stored session of the development backend.
    ASSERT_TRUE(backend.storeSession()) << "the secret store is not available";

    int signedOut = 0;
    QObject context;
    NotificationCenter::defaultCenter().addObserver(NotificationNames::userSignedOut, &context,
                                                    [&](const Notification&) { ++signedOut; });
    const auto model = open();
    // Created before the sign-out starts, so the signal cannot be missed.
    QSignalSpy finished(model.get(), &PreferencesViewModel::signOutFinished);
    model->signOut();
    EXPECT_TRUE(model->isSigningOut());
    model->signOut(); // a second press while one runs starts nothing
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_FALSE(model->isSigningOut());
    EXPECT_FALSE(model->signOutError());
    EXPECT_EQ(signedOut, 1);
    const auto logoutAnswered = [this] {
        for (const auto& request : backend.server().requests()) {
            if (request.path == QLatin1String("/api/logout")) {
                return true;
            }
        }
        return false;
    };
    EXPECT_FALSE(logoutAnswered());
    // The model is done, but `signOut` is still busy with the request. The two states are
    // separate: the model's drives the screen, this one tells when the background work has ended.
    EXPECT_FALSE(signOut.isIdle());
    // The spy is set up while the work is known to be running, so becameIdle is still to come and
    // wait() can catch it.
    QSignalSpy idle(&signOut, &SessionSignOut::becameIdle);
    ASSERT_TRUE(idle.wait(20000));
    qsizetype logouts = 0;
    for (const auto& request : backend.server().requests()) {
        if (request.path == QLatin1String("/api/logout")) {
            ++logouts;
            // The local session is already gone when the request ends, so its authorization must
            // have been taken along before the session was cleared.
            EXPECT_TRUE(request.hasAuthorization);
        }
    }
    // One request in spite of two calls of signOut(): the second found the first still running.
    EXPECT_EQ(logouts, 1);
}

TEST_F(PreferencesViewModelTest, SignOutWithoutSessionSkipsTheBackendAndOutlivesTheScreen) {
    int signedOut = 0;
    QObject context;
    NotificationCenter::defaultCenter().addObserver(NotificationNames::userSignedOut, &context,
                                                    [&](const Notification&) { ++signedOut; });
    auto model = open();
    model->signOut();
    // The sign-out belongs to the fixture's `signOut` object, not to the model, so the
    // notification still comes after the model is destroyed. No session was stored in this test,
    // hence no logout request is expected.
    model.reset(); // the screen closes at once
    EXPECT_TRUE(QTest::qWaitFor([&signedOut] { return signedOut == 1; }, 20000));
    for (const auto& request : backend.server().requests()) {
        EXPECT_NE(request.path, QStringLiteral("/api/logout"));
    }
}

} // namespace
