/*
 * Operates the preferences screen as a user would, by clicks and key presses, and checks what it
 * shows and what it writes. The fixture starts a catalogue store on a development backend, and
 * open() builds the view over it and waits for the warehouses. Edits go into the view's own model
 * and reach `settings` only through Save, while each way of leaving calls a callback that is
 * merely counted. The view therefore stays alive after it is dismissed and can still be examined.
 * Shortcut tests also watch a fake hot-key control, which must be suspended exactly as long as a
 * recording runs.
 */
#include "preferences/ui/PreferencesView.h"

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
#include "platform/XdgAutostart.h"
#include "preferences/HotKeyControl.h"
#include "preferences/PreferencesViewModel.h"
#include "preferences/ui/KeyRecorderView.h"
#include "preferences/ui/LaunchAtLoginToggle.h"
#include "preferences/ui/RecordingOverlay.h"
#include "services/ConfigurationService.h"
#include "settings/UserSettings.h"
#include "settings/UserSettingsStore.h"
#include "support/DevBackend.h"
#include "support/DropdownDriver.h"
#include "ui/DropdownField.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

using namespace tivora;
using namespace std::chrono_literals;

namespace {

// Catalogue order is not name order; one name starts in lower case and one with a decomposed letter.
const char* catalogJson = R"({"version":1,"generated":"g",
  "locations":[{"code":"STO","name":"Stockholm"},{"code":"osl","name":"oslo outlet"},
               {"code":"GBG","name":"Go\u0308teborg"},{"code":"LUN","name":"Lund"}],
  "groups":[],"classes":[],"items":[]})";

// Stands in for the system-wide hot key. Tests set the answers it gives and read back what it was
// asked, so nothing is grabbed for real.
class FakeHotKey : public HotKeyControl {
public:
    std::optional<QString> activate(const QString& shortcut) override {
        activated << shortcut;
        return refusal;
    }
    void setSuspended(bool suspended) override { suspendedNow = suspended; }
    // Reports a problem only for ⌃⌥S, the shortcut the fixture saves. Another shortcut gets no
    // problem, whatever `launchProblem` holds.
    std::optional<QString> problem(const QString& shortcut) const override {
        return shortcut == QStringLiteral("⌃⌥S") ? launchProblem : std::nullopt;
    }
    std::optional<QString> launchProblem;
    // Lists grab attempts, refused ones included. An empty list proves that an edit never got as
    // far as the hot key.
    QStringList activated;
    std::optional<QString> refusal;
    // Holds just the last state, enough to tell whether the hot key is released at a given moment.
    bool suspendedNow = false;
};

// The members are public because the table of ways out calls lambdas that reach them through a
// plain PreferencesViewTest reference, which protected members would not allow from a test's
// derived class.
class PreferencesViewTest : public ::testing::Test {
public:
    void SetUp() override {
        Backend::setKeychainService(QStringLiteral("com.kelmo.Tivora.test.%1.session")
                                        .arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
        backend.server().setCatalog(QByteArray(catalogJson));
        // The catalogue is reachable by default here; a test that wants a failed load stops the
        // store before it calls open().
        store.start(backend.token(), true);
        auth.setCurrentUser(AppUser{QStringLiteral("anna.berg@example.com"), true});
        settings = std::make_unique<UserSettings>(
            QStringLiteral("se"), QStringLiteral("LUN"), QStringLiteral("Lund"), QStringLiteral("⌃⌥S"), false,
            QList<SavedSearch>{}, QUuid::createUuid().toString(QUuid::WithoutBraces), 1.0);
        settings->setStore(&settingsStore);
    }

    void TearDown() override {
        // The view goes first, while the settings, the store and the other services it was given
        // still exist.
        view.reset();
        store.stop();
        // The stop finishes on the pool with `defaults`, which goes with this fixture.
        WorkerPool::shared().waitForDone();
    }

    PreferencesView& open() {
        // A test may call this more than once. The new view is built before the assignment
        // destroys the old one, so the two exist together for a moment.
        view = std::make_unique<PreferencesView>(
            PreferencesView::Services{*settings, auth, signOut, configuration, autostart, &hotKey, nullptr},
            [this] { ++dismissed; });
        // A fixed size gives the layout known widths, which the tests on shortened texts depend
        // on.
        view->resize(500, 850);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->activateWindow();
        // Before the load ends the picker has no warehouses to offer, so no test may act earlier.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !view->viewModel().isLoading(); }, 20000));
        return *view;
    }

    // Records a shortcut the way a user does: Record, then the combination.
    void record(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        view->recordButton()->click();
        // A failed ASSERT leaves only this helper, not the test that called it; the failure is
        // recorded all the same.
        ASSERT_TRUE(view->viewModel().isRecording());
        KeyRecorderView* recorder = view->recordingOverlay()->recorderView();
        // The focus can reach the recorder after the click has returned, and the combination would
        // be lost before then.
        ASSERT_TRUE(QTest::qWaitFor([recorder] { return recorder->hasFocus(); }, 2000));
        QTest::keyClick(recorder, key, modifiers);
    }

    // Picks a warehouse as a user does: a click on the picker, then on the entry in the menu.
    void choose(const QString& title) {
        // The menu is a window of its own, so the driver hands it back for the second click.
        PanelMenuWindow* menu = test::DropdownDriver::open(view->warehousePicker());
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(test::DropdownDriver::choose(menu, title)) << qPrintable(title);
        // On the offscreen platform the view is left inactive once the clicked menu window is gone;
        // what follows (recording a shortcut) needs it active again.
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    }

    void pressKey(Qt::Key key) {
        // Keys go where a real keyboard would send them. Without a focused widget the view gets
        // them itself, so its Return and Escape can still be tested.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : view.get(), key);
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
    // The autostart folder lies in the temporary home, so switching the toggle never touches the
    // login entries of the person running the tests.
    XdgAutostart autostart{QStringLiteral("/usr/bin/tivora"), home.filePath(QStringLiteral("autostart"))};
    FakeHotKey hotKey;
    UserSettingsStore settingsStore{defaults, NotificationCenter::defaultCenter()};
    std::unique_ptr<UserSettings> settings;
    std::unique_ptr<PreferencesView> view;
    int dismissed = 0;
};

TEST_F(PreferencesViewTest, PickerListsWarehousesInPlainTextOrderAfterAllWarehouses) {
    open();
    DropdownField* picker = view->warehousePicker();
    // The control is a stack that shows either the picker or the error text; after a successful
    // load it has to be the picker.
    EXPECT_EQ(view->warehouseControl()->currentWidget(), picker);
    QStringList items;
    for (const PanelMenuEntry& entry : view->warehouseEntries()) {
        items << entry.title; // a divider has none
    }
    // Upper case before lower case; the decomposed "Göteborg" sorts as its composed form.
    EXPECT_EQ(items, (QStringList{QStringLiteral("All Warehouses"), QString(),
                                  QStringLiteral("Go\u0308teborg"), QStringLiteral("Lund"),
                                  QStringLiteral("Stockholm"), QStringLiteral("oslo outlet")}));
    EXPECT_EQ(picker->title(), QStringLiteral("Lund"));

    // Choosing by title must give the model both the code and the name: Stockholm becomes STO with
    // its name, and All Warehouses becomes two empty strings.
    choose(QStringLiteral("Stockholm"));
    EXPECT_EQ(view->viewModel().selectedWarehouseId(), QStringLiteral("STO"));
    EXPECT_EQ(view->viewModel().selectedWarehouseName(), QStringLiteral("Stockholm"));
    EXPECT_EQ(picker->title(), QStringLiteral("Stockholm"));
    choose(QStringLiteral("All Warehouses"));
    EXPECT_EQ(view->viewModel().selectedWarehouseId(), QString());
    EXPECT_EQ(view->viewModel().selectedWarehouseName(), QString());
}

TEST_F(PreferencesViewTest, FailedLoadShowsTheErrorInPlaceOfThePicker) {
    // With the store stopped the load ends in an error, which open() treats as finished just like
    // a success.
    store.stop();
    open();
    EXPECT_EQ(view->warehouseControl()->currentWidget(), view->warehouseError());
    EXPECT_TRUE(view->warehouseError()->toolTip().startsWith(QStringLiteral("Failed to load warehouses: ")));
    // One line, elided to the control's width; the whole text is in the tooltip.
    const QLabel* error = view->warehouseError();
    EXPECT_TRUE(error->text().endsWith(QChar(0x2026)));
    // The ellipsis alone would not prove that the text fits, so its drawn width is measured
    // against the control as well.
    EXPECT_LE(error->fontMetrics().horizontalAdvance(error->text()), view->warehouseControl()->width());
}

TEST_F(PreferencesViewTest, SaveWritesTheEditsAndCloses) {
    open();
    view->vatSwitch()->click();
    // Button 0 is the smallest size checked here and stands for a scale of 0.7, as the settings
    // show after the save. The fixture starts at 1.0, so the click is a real change.
    view->contentSizeButton(0)->click();
    choose(QStringLiteral("Stockholm"));
    record(Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    // A recorded combination ends the recording. Only then does Return belong to the screen again,
    // which the key press further down needs.
    EXPECT_FALSE(view->viewModel().isRecording());
    EXPECT_EQ(view->shortcutLabel()->text(), QStringLiteral("⌃⌥K"));
    EXPECT_EQ(settings->globalShortcut(), QStringLiteral("⌃⌥S")); // not before Save
    EXPECT_EQ(dismissed, 0);

    // Save by key, not by button: this also covers the screen's Return shortcut after a recording
    // has had the keyboard.
    pressKey(Qt::Key_Return);
    EXPECT_EQ(dismissed, 1);
    EXPECT_TRUE(settings->showPriceWithVAT());
    EXPECT_EQ(settings->contentScale(), 0.7);
    EXPECT_EQ(settings->defaultWarehouseId(), QStringLiteral("STO"));
    EXPECT_EQ(settings->defaultWarehouseName(), QStringLiteral("Stockholm"));
    EXPECT_EQ(settings->globalShortcut(), QStringLiteral("⌃⌥K"));
    // A single grab, made by the save. Recording the combination did not ask for it.
    EXPECT_EQ(hotKey.activated, QStringList{QStringLiteral("⌃⌥K")});
    EXPECT_TRUE(settingsStore.storedRecord(settings->storageKey()));
}

TEST_F(PreferencesViewTest, EveryWayOutWithoutSaveLeavesTheSettingsAlone) {
    struct Case {
        const char* name;
        // Takes the fixture as a parameter, so the table can be written with lambdas that capture
        // nothing.
        std::function<void(PreferencesViewTest&)> leave;
    };
    for (const Case& c : {
             Case{"Cancel",
                  [](PreferencesViewTest& t) {
                      t.view->cancelButton()->click();
                  }},
             Case{"Escape",
                  [](PreferencesViewTest& t) {
                      t.pressKey(Qt::Key_Escape);
                  }},
             Case{"Back",
                  [](PreferencesViewTest& t) {
                      t.view->backButton()->click();
                  }},
         }) {
        SCOPED_TRACE(c.name);
        // The count starts again for each way out, while `settings` and `hotKey` are shared by all
        // three passes. An edit that leaked in one pass would therefore show in the checks of the
        // next as well.
        dismissed = 0;
        open();
        view->vatSwitch()->click();
        // The edits are made afresh in each pass, and the label confirms that ⌘J was really
        // pending when the screen was left.
        record(Qt::Key_J, Qt::MetaModifier);
        EXPECT_EQ(view->shortcutLabel()->text(), QStringLiteral("⌘J"));
        c.leave(*this);
        EXPECT_EQ(dismissed, 1);
        EXPECT_FALSE(settings->showPriceWithVAT());
        EXPECT_EQ(settings->globalShortcut(), QStringLiteral("⌃⌥S"));
        EXPECT_FALSE(settingsStore.storedRecord(settings->storageKey()));
        EXPECT_TRUE(hotKey.activated.isEmpty());
    }
}

TEST_F(PreferencesViewTest, WhileRecordingReturnAndEscapeBelongToTheRecorder) {
    open();
    view->recordButton()->click();
    KeyRecorderView* recorder = view->recordingOverlay()->recorderView();
    ASSERT_TRUE(QTest::qWaitFor([recorder] { return recorder->hasFocus(); }, 2000));
    EXPECT_TRUE(view->recordingOverlay()->isVisible());
    // The same button starts and cancels a recording, and its text tells which of the two a click
    // will do.
    EXPECT_EQ(view->recordButton()->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(hotKey.suspendedNow);

    // Return alone is no combination, and it must not press Save either: the recording goes on and
    // the screen stays open.
    QTest::keyClick(recorder, Qt::Key_Return);
    EXPECT_EQ(dismissed, 0);
    EXPECT_TRUE(view->viewModel().isRecording());

    // Escape ends the recording, not the screen.
    QTest::keyClick(recorder, Qt::Key_Escape);
    EXPECT_FALSE(view->viewModel().isRecording());
    EXPECT_EQ(dismissed, 0);
    EXPECT_FALSE(hotKey.suspendedNow);
    EXPECT_EQ(view->shortcutLabel()->text(), QStringLiteral("⌃⌥S"));
    // The recording state changes at once, but the overlay may take a little longer to disappear,
    // so this check waits while the ones before it do not.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !view->recordingOverlay()->isVisible(); }, 2000));

    // A click on the backdrop cancels too.
    view->recordButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return view->recordingOverlay()->isVisible(); }, 2000));
    // A point close to the overlay's top left corner, where the backdrop lies and not the content.
    QTest::mouseClick(view->recordingOverlay(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(view->viewModel().isRecording());
    EXPECT_EQ(dismissed, 0);
}

// A click in another program takes the keyboard from the recorder (or hides the panel): the recording
// ends there and the hot key is grabbed again, instead of staying released until the user comes back.
// Tab is a key like any other while recording.
TEST_F(PreferencesViewTest, RecordingEndsWhenTheRecorderLosesTheKeyboardOrIsHidden) {
    open();
    KeyRecorderView* recorder = view->recordingOverlay()->recorderView();
    const auto startRecording = [&] {
        // The second recording starts after another window has been active. Without activating the
        // view first, the recorder could not get the keyboard.
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        view->recordButton()->click();
        ASSERT_TRUE(QTest::qWaitFor([recorder] { return recorder->hasFocus(); }, 2000));
        ASSERT_TRUE(hotKey.suspendedNow);
    };

    startRecording();
    // Tab would normally move the focus on, and losing the focus ends a recording. The recorder
    // has to hold on to the key for both checks below to pass.
    QTest::keyClick(recorder, Qt::Key_Tab);
    EXPECT_TRUE(recorder->hasFocus());
    EXPECT_TRUE(view->viewModel().isRecording());

    // A second top-level window plays the other program: activating it takes the keyboard away
    // from the view in the same manner.
    QWidget elsewhere;
    elsewhere.resize(200, 100);
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    EXPECT_FALSE(view->viewModel().isRecording());
    EXPECT_FALSE(hotKey.suspendedNow);
    elsewhere.hide();

    startRecording();
    // Hiding is tested apart from losing the keyboard, as the panel can vanish without the user
    // clicking anywhere else.
    view->hide();
    EXPECT_FALSE(view->viewModel().isRecording());
    EXPECT_FALSE(hotKey.suspendedNow);
    EXPECT_EQ(settings->globalShortcut(), QStringLiteral("⌃⌥S"));
    EXPECT_EQ(dismissed, 0);
}

TEST_F(PreferencesViewTest, RefusedShortcutShowsWhyAndKeepsTheScreenOpen) {
    open();
    record(Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier);
    // Set after the recording, since the refusal is given only when Save tries to grab the
    // combination.
    hotKey.refusal = QStringLiteral("⌃⌥Space is in use by another program.");
    view->saveButton()->click();
    // The refusal keeps the screen open with its text beside the shortcut, so the user can record
    // another one; the saved shortcut stays in force.
    EXPECT_EQ(dismissed, 0);
    EXPECT_TRUE(view->shortcutError()->isVisible());
    EXPECT_EQ(view->shortcutError()->text(), *hotKey.refusal);
    EXPECT_EQ(settings->globalShortcut(), QStringLiteral("⌃⌥S"));
}

// The saved hot key could not be grabbed at launch (another program holds it): the row says so.
TEST_F(PreferencesViewTest, AHotKeyThatCouldNotBeGrabbedShowsInTheShortcutRow) {
    // Given before open(), so that the view finds the problem when it first asks about the saved
    // shortcut. No click is needed for the error to show.
    hotKey.launchProblem = QStringLiteral("⌃⌥S is in use by another program.");
    open();
    EXPECT_TRUE(view->shortcutError()->isVisible());
    EXPECT_EQ(view->shortcutError()->text(), *hotKey.launchProblem);
}

TEST_F(PreferencesViewTest, ResetAsksFirstAndSavesOnlyWithSave) {
    open();
    // Opens the confirmation, presses the button with the given text and waits until the box is
    // gone. The wait matters because the next call expects a new box, not the one that is closing.
    const auto confirm = [this](const QString& answer) {
        view->resetButton()->click();
        QMessageBox* box = view->resetConfirmation();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), QStringLiteral("Reset all preferences?"));
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == answer) {
                button->click();
            }
        }
        ASSERT_TRUE(QTest::qWaitFor([this] { return !view->resetConfirmation(); }, 2000));
    };
    confirm(QStringLiteral("Cancel"));
    // Cancel leaves the edited values alone as well as the saved ones: the picker still stands for
    // LUN.
    EXPECT_EQ(view->viewModel().selectedWarehouseId(), QStringLiteral("LUN"));

    confirm(QStringLiteral("Reset"));
    // Confirming starts a new load of the warehouses, and the picker's title is checked only once
    // that has ended.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !view->viewModel().isLoading(); }, 20000));
    EXPECT_EQ(view->warehousePicker()->title(), QStringLiteral("All Warehouses"));
    EXPECT_TRUE(view->vatSwitch()->isChecked());
    // Button 2 stands for the default scale of 1.0, as button 0 does for 0.7.
    EXPECT_TRUE(view->contentSizeButton(2)->isChecked());
    // After the reset the defaults exist only in the screen. The settings keep LUN and nothing is
    // stored until Save is clicked below.
    EXPECT_EQ(settings->defaultWarehouseId(), QStringLiteral("LUN"));
    EXPECT_FALSE(settingsStore.storedRecord(settings->storageKey()));

    view->saveButton()->click();
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(settings->defaultWarehouseId(), QString());
    EXPECT_EQ(settings->defaultWarehouseName(), QString());
    EXPECT_TRUE(settings->showPriceWithVAT());
}

TEST_F(PreferencesViewTest, AccountRowShowsGuestAndTheSignOutClosesTheScreen) {
    // No user means a guest, and the row needs a text for that too. The fixture stores no session,
    // so this sign-out has nothing to end at the backend.
    auth.setCurrentUser(std::nullopt);
    open();
    EXPECT_EQ(view->emailText(), QStringLiteral("Guest"));
    view->signOutButton()->click();
    // Read straight after the click: the button must change and lock itself before the sign-out
    // has finished, which keeps a second click from starting another.
    EXPECT_EQ(view->signOutButton()->text(), QStringLiteral("Signing out..."));
    EXPECT_FALSE(view->signOutButton()->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([this] { return dismissed == 1; }, 20000));

    // The dismissed view still exists, so the new user also tests that an open account row follows
    // a change of user.
    auth.setCurrentUser(
        AppUser{QStringLiteral(
                    "anna.margareta.berg-lindqvist.regional.manager.north@stores.kelmo.sweden.example.com"),
                true});
    QTest::qWait(100); // the new text's layout
    const QString shown = view->shownEmailText();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    // The address is shortened somewhere before its end, so the domain stays readable. Cutting at
    // the end would hide it.
    EXPECT_TRUE(shown.endsWith(QStringLiteral("example.com"))) << shown.toStdString();
}

TEST_F(PreferencesViewTest, OpenAtLoginShowsTheFailureInRed) {
    if (QFile::exists(QStringLiteral("/proc/self"))) {
        // A folder nobody may create files in, root included.
        autostart = XdgAutostart(QStringLiteral("/usr/bin/tivora"), QStringLiteral("/proc/self"));
    }
    open();
    auto* toggle = view->findChild<LaunchAtLoginToggle*>();
    ASSERT_TRUE(toggle);
    EXPECT_FALSE(toggle->switchButton()->isChecked());
    toggle->switchButton()->click();
    // The switch must fall back to off when the entry cannot be written, or it would claim a
    // setting that is not in force. The reason appears in the label instead.
    EXPECT_FALSE(toggle->switchButton()->isChecked());
    EXPECT_TRUE(toggle->errorLabel()->isVisible());
    EXPECT_FALSE(toggle->errorLabel()->text().isEmpty());
}

} // namespace
