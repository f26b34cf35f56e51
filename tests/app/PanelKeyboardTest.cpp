#include "app/AppContext.h"
#include "app/AppDelegate.h"
#include "app/PopoverWindow.h"
#include "app/SignInSheetProcess.h"
#include "app/SignedInPanelFixture.h"
#include "app/UrlSchemeHandler.h"
#include "backend/AuthManager.h"
#include "backend/Backend.h"
#include "backend/KeychainSession.h"
#include "backend/SessionInfo.h"
#include "catalog/CatalogStore.h"
#include "details/ui/StockOverviewView.h"
#include "platform/ClickMonitor.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "preferences/PreferencesViewModel.h"
#include "preferences/ui/AboutView.h"
#include "preferences/ui/PreferencesView.h"
#include "search/ui/FilterChipButton.h"
#include "search/ui/FilterOptionsView.h"
#include "search/ui/FooterView.h"
#include "search/ui/MainContentView.h"
#include "search/ui/SavedSearchEditorView.h"
#include "search/ui/SavedSearchesView.h"
#include "search/ui/SearchBarView.h"
#include "search/ui/TivoraView.h"
#include "settings/UserSettings.h"
#include "support/AsyncWait.h"
#include "support/DevBackend.h"
#include "support/DropdownDriver.h"
#include "support/ManualScheduler.h"
#include "ui/DropdownField.h"
#include "ui/IconTextButton.h"
#include "ui/PanelMenu.h"
#include "ui/PanelMenuList.h"
#include "ui/PanelMenuWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUuid>
#include <gtest/gtest.h>

namespace tivora {
namespace {

using namespace std::chrono_literals;

// The program as it is put together: the delegate over the real composition root, signed in with a
// stored session of the development backend, its panel holding the signed-in content that the
// application's factory builds. Keys go to the panel's window the way the window system hands them in.
class PanelKeyboardTest : public ::testing::Test, protected test::SignedInPanelFixture {
protected:
    void SetUp() override {
        // Links as the program wires them.
        m_links = std::make_unique<UrlSchemeHandler>(UrlSchemeHandler::panelOf(m_delegate), m_scheduler,
                                                     m_context.defaults(), m_context.notifications());
        m_delegate.setUrlHandler([this](const QString& url) { m_links->openUrls({url}); });
        m_delegate.setPendingSearchCheck([this] { m_links->checkPendingSearchTerm(); });
        launchSignedIn();
        if (!HasFatalFailure()) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(panel()));
        }
    }

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(panel()->windowHandle(), static_cast<Qt::Key>(key), modifiers);
    }
    // Types into whatever window has the keyboard, as the window system would hand the keys in.
    static void type(const QString& text, QWindow* window = QGuiApplication::focusWindow()) {
        ASSERT_NE(window, nullptr) << "no window of the program has the keyboard";
        for (const QChar c : text) {
            QTest::keyClick(window, c.toLatin1());
        }
    }
    QLineEdit* searchField() const { return search().searchBarView()->searchField(); }
    // A later launch of the program hands this link over; its search runs 0.3 s later.
    void openLink(const QString& link) {
        m_delegate.handleInstanceMessage(link.toUtf8());
        m_scheduler.advanceBy(300ms);
    }
    // A press and release at the centre of `widget`, delivered through the panel window as a user's
    // click is, so that the window decides who takes the keyboard.
    void click(QWidget* widget) {
        const QPoint at = widget->mapTo(panel(), widget->rect().center());
        QTest::mouseClick(panel()->windowHandle(), Qt::LeftButton, {}, at);
    }
    // Waits until a search typed or clicked before has finished, so that only what comes next counts.
    void settle() {
        TivoraViewModel& model = search().model();
        ASSERT_TRUE(QTest::qWaitFor([&model] { return !model.isLoading(); }, 20000));
        QSignalSpy settling(&model, &TivoraViewModel::stateChanged);
        for (int quiet = 0, rounds = 0; quiet < 3 && rounds < 50; ++rounds) {
            settling.clear();
            QTest::qWait(100);
            quiet = settling.isEmpty() ? quiet + 1 : 0;
        }
    }
    // Whether a plain Return now runs a new search.
    bool returnSearches() {
        settle();
        TivoraViewModel& model = search().model();
        // A search starts by announcing that it loads.
        bool started = false;
        const QMetaObject::Connection watch = QObject::connect(
            &model, &TivoraViewModel::stateChanged, [&] { started = started || model.isLoading(); });
        QTest::keyClick(panel()->windowHandle(), Qt::Key_Return);
        QObject::disconnect(watch);
        return started;
    }

    std::unique_ptr<UrlSchemeHandler> m_links;
};

// Ctrl+, opens the preferences over the search; nothing in them has been clicked, and still Escape
// closes them without saving and Return saves and closes.
TEST_F(PanelKeyboardTest, PreferencesOpenedByTheirShortcutTakeReturnAndEscape) {
    int saves = 0;
    QObject observer;
    m_context.notifications().addObserver(NotificationNames::userSettingsChanged, &observer,
                                          [&saves](const Notification&) { ++saves; });
    MainContentView* view = content();

    press(Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(view->state().showPreferences());
    ASSERT_TRUE(qobject_cast<PreferencesView*>(view->preferencesOverlay()));
    press(Qt::Key_Escape);
    EXPECT_FALSE(view->state().showPreferences());
    EXPECT_EQ(saves, 0);

    press(Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(view->state().showPreferences());
    press(Qt::Key_Return);
    EXPECT_FALSE(view->state().showPreferences());
    EXPECT_EQ(saves, 1);
}

// Return under the stock overview reaches neither the search field nor the search screen beneath: no
// search starts.
TEST_F(PanelKeyboardTest, ReturnUnderTheStockOverviewStartsNoSearch) {
    TivoraViewModel& model = search().model();
    QLineEdit* field = search().searchBarView()->searchField();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("mac"));
    ASSERT_TRUE(QTest::qWaitFor([&model] { return !model.isLoading(); }, 20000));

    Product product;
    product.name = QStringLiteral("MacBook Air 13");
    product.mpn = QStringLiteral("MLY33");
    m_context.notifications().post(NotificationNames::showStockDetails, QVariant::fromValue(product));
    ASSERT_TRUE(content()->stockOverlay());
    // The search screen settles first (a search typed letter by letter may still be finishing on a
    // loaded machine): only what the keys cause is counted.
    QSignalSpy settling(&model, &TivoraViewModel::stateChanged);
    for (int quiet = 0, rounds = 0; quiet < 3 && rounds < 50; ++rounds) {
        settling.clear();
        QTest::qWait(100);
        quiet = settling.isEmpty() ? quiet + 1 : 0;
    }

    QSignalSpy changes(&model, &TivoraViewModel::stateChanged);
    press(Qt::Key_Return);
    press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(model.isLoading());
    EXPECT_EQ(changes.size(), 0);
}

// However the panel comes to the user (the launch with a stored session, a tray click, the hot key, a
// later launch, a search link), typing goes straight into the search field and replaces the last search
// (a link's term once it stands there).
TEST_F(PanelKeyboardTest, TypingAfterEveryWayOfShowingReplacesTheSearchText) {
    type(QStringLiteral("mac"));
    EXPECT_EQ(searchField()->text(), QStringLiteral("mac"));

    const std::vector<std::pair<const char*, std::function<void()>>> shows{
        {"tray click",
         [this] {
             m_delegate.togglePopover();
         }},
        {"hot key",
         [this] {
             m_delegate.showWindowWithoutActivation();
         }},
        {"later launch",
         [this] {
             m_delegate.handleInstanceMessage("reopen");
         }},
        {"search link",
         [this] {
             openLink(QStringLiteral("tivoraapp://searchTrigger?searchTerm=iPhone%2015"));
         }},
    };
    for (const auto& [how, show] : shows) {
        SCOPED_TRACE(how);
        m_delegate.hideWindow();
        ASSERT_FALSE(panel()->isVisible());
        show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(panel()));
        if (std::string_view(how) == "search link") {
            ASSERT_TRUE(QTest::qWaitFor([this] { return searchField()->text() == u"iPhone 15"; }, 5000));
        }
        type(QStringLiteral("ipad"));
        EXPECT_EQ(searchField()->text(), QStringLiteral("ipad"));
    }

    // A search link while the panel is on the screen, the keyboard in the exclude field: the term stands
    // in the search field, which has the keyboard.
    search().searchBarView()->excludeField()->setFocus(Qt::TabFocusReason);
    type(QStringLiteral("case"));
    openLink(QStringLiteral("tivoraapp://searchTrigger?searchTerm=MacBook"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return searchField()->text() == u"MacBook"; }, 5000));
    type(QStringLiteral("ipad"));
    EXPECT_EQ(searchField()->text(), QStringLiteral("ipad"));
    EXPECT_EQ(search().searchBarView()->excludeField()->text(), QStringLiteral("case"));

    // Brought forward while it was on the screen behind another window: the same.
    m_delegate.hideWindow();
    m_delegate.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel()));
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    m_delegate.showWindowWithoutActivation();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel()));
    type(QStringLiteral("watch"));
    EXPECT_EQ(searchField()->text(), QStringLiteral("watch"));
}

// A search link while nobody is signed in: its term waits for the sign-in, then stands in the search
// field of the panel brought forward, and the next word replaces it.
TEST_F(PanelKeyboardTest, ALinksTermWaitingForTheSignInIsReplacedByTyping) {
    m_delegate.signOut();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_delegate.hostsMainContent(); }, 10000));
    openLink(QStringLiteral("tivoraapp://searchTrigger?searchTerm=USB%2DC"));
    ASSERT_EQ(m_context.defaults().string(QStringLiteral("pendingSearchTerm")), QStringLiteral("USB-C"));

    // Signed in again, as the sign-in sheet's callback leaves it.
    ASSERT_TRUE(m_backend.storeSession());
    AuthManager& auth = m_context.authManager();
    auth.setCurrentUser(AppUser{test::DevBackend::email(), true});
    auth.setIsAuthenticated(true);
    // The panel is brought forward on its schedule, and the term delivered once the content is up.
    for (int step = 0; step < 40 && !(content() && searchField()->text() == u"USB-C"); ++step) {
        m_scheduler.advanceBy(100ms);
        QTest::qWait(20);
    }
    m_scheduler.advanceBy(3s);
    ASSERT_TRUE(content());
    ASSERT_EQ(searchField()->text(), QStringLiteral("USB-C"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel()));
    type(QStringLiteral("ipad"));
    EXPECT_EQ(searchField()->text(), QStringLiteral("ipad"));
}

// Chips, drop-downs, the header and empty spots are not places to type: a click on them leaves the
// keyboard in the search field, where Return searches.
TEST_F(PanelKeyboardTest, ClicksBesideTheFieldsLeaveTheKeyboardAndReturnSearches) {
    type(QStringLiteral("mac"));
    FilterOptionsView& filters = *search().filterOptionsView();
    click(filters.chip(FilterChips::Chip::available));
    EXPECT_TRUE(search().model().filter(TivoraViewModel::Filter::available));
    type(QStringLiteral("book"));
    EXPECT_EQ(searchField()->text(), QStringLiteral("macbook"));

    // An empty spot: the header's left margin, beside the search bar.
    QWidget* bar = search().searchBarView();
    const QPoint emptySpot = bar->mapTo(panel(), QPoint(-4, bar->height() / 2));
    QWidget* under = panel()->childAt(emptySpot);
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->focusPolicy(), Qt::NoFocus) << under->metaObject()->className();
    QTest::mouseClick(panel()->windowHandle(), Qt::LeftButton, {}, emptySpot);
    EXPECT_TRUE(searchField()->hasFocus());
    EXPECT_TRUE(returnSearches());

    // Return in the exclude field only filters again: it is the field's own.
    search().searchBarView()->excludeField()->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(returnSearches());

    // Back in the search field, its text selected: the next word replaces it.
    search().focusSearchField();
    // A drop-down opened by a click stays open while the typing goes on in the search field. (Last:
    // the offscreen platform hands the keyboard to every window that shows, the menu's too, where a
    // window system leaves it with the panel.)
    type(QStringLiteral("mac"), panel()->windowHandle());
    click(filters.warehouseField());
    ASSERT_TRUE(search().panelMenu().isOpen());
    type(QStringLiteral(" air"), panel()->windowHandle());
    EXPECT_EQ(searchField()->text(), QStringLiteral("mac air"));
    EXPECT_TRUE(search().panelMenu().isOpen());
    EXPECT_EQ(panel()->focusWidget(), searchField());
    search().panelMenu().close();
}

// An open drop-down list has Return, Enter and Escape to itself: each closes the list (Return and Enter
// choose the row under the pointer, if any), and the screen behind it neither saves, closes nor
// searches.
TEST_F(PanelKeyboardTest, KeysInAnOpenDropDownListStayWithTheList) {
    int saves = 0;
    QObject observer;
    m_context.notifications().addObserver(NotificationNames::userSettingsChanged, &observer,
                                          [&saves](const Notification&) { ++saves; });
    const auto listOpen = [] {
        return test::DropdownDriver::openMenu() != nullptr;
    };
    // Clicks `control` until its list is open. The offscreen platform activates every window that
    // shows, the list's too; a window system leaves the panel active (the list takes no focus), and so
    // does this.
    const auto openList = [&](QAbstractButton* control) {
        const bool opened = QTest::qWaitFor(
            [&] {
                click(control);
                return listOpen();
            },
            2000);
        panel()->activateWindow();
        return opened && QTest::qWaitFor([this] {
                   return QGuiApplication::focusWindow() == panel()->windowHandle();
               }) &&
               listOpen();
    };

    // Preferences' Default Warehouse.
    press(Qt::Key_Comma, Qt::ControlModifier);
    auto* preferences = qobject_cast<PreferencesView*>(content()->preferencesOverlay());
    ASSERT_NE(preferences, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([preferences] { return !preferences->viewModel().isLoading(); }, 20000));
    DropdownField* picker = preferences->warehousePicker();
    ASSERT_TRUE(picker->isVisible());
    const std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys{{Qt::Key_Return, Qt::NoModifier},
                                                                      {Qt::Key_Enter, Qt::KeypadModifier},
                                                                      {Qt::Key_Escape, Qt::NoModifier}};
    for (const auto& [key, modifiers] : keys) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        ASSERT_TRUE(openList(picker));
        press(key, modifiers);
        EXPECT_FALSE(listOpen());
        EXPECT_EQ(saves, 0);
        ASSERT_TRUE(content()->state().showPreferences());
    }
    // The pointer on the last warehouse's row: Return picks it, unsaved.
    ASSERT_TRUE(openList(picker));
    PanelMenuWindow* menu = test::DropdownDriver::openMenu();
    PanelMenuList* rows = menu->list();
    const qsizetype last = rows->entries().size() - 1;
    ASSERT_GT(last, 1) << "no warehouses listed";
    const QString warehouse = rows->entries().at(last).title;
    ASSERT_NE(picker->title(), warehouse);
    const QPoint rowCentre = rows->mapTo(menu, rows->entryRect(int(last)).center());
    QTest::mouseMove(menu->windowHandle(), rowCentre + QPoint(0, 1));
    QTest::mouseMove(menu->windowHandle(), rowCentre);
    ASSERT_EQ(rows->hoveredIndex(), last);
    press(Qt::Key_Return);
    EXPECT_FALSE(listOpen());
    EXPECT_EQ(saves, 0);
    ASSERT_TRUE(content()->state().showPreferences());
    EXPECT_EQ(picker->title(), warehouse);
    press(Qt::Key_Escape);
    ASSERT_FALSE(content()->state().showPreferences());

    // The search screen's lists, the keyboard in the search field: Return closes the list and starts no
    // search.
    FilterOptionsView& filters = *search().filterOptionsView();
    const std::vector<std::pair<const char*, QAbstractButton*>> dropDowns{
        {"warehouse", filters.warehouseField()},
        {"category", filters.categoryField()},
        {"subcategory", filters.subcategoryField()},
        {"gear", content()->footer()->gearButton()}};
    type(QStringLiteral("mac"), panel()->windowHandle());
    for (const auto& [name, control] : dropDowns) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(openList(control));
        EXPECT_FALSE(returnSearches());
        EXPECT_FALSE(listOpen());
    }
    EXPECT_EQ(searchField()->text(), QStringLiteral("mac"));
}

// The keys that press a button, as a desktop dialog takes them.
const std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> confirmKeys{{Qt::Key_Return, Qt::NoModifier},
                                                                         {Qt::Key_Enter, Qt::KeypadModifier}};

// A button that has the keyboard (Tab stops there) takes Return and the keypad's Enter as it takes
// Space, on every screen of the panel: the screen's own Return (a search, Preferences' Save) does not
// run. On a switch, which only toggles, Return stays the screen's: Preferences save.
TEST_F(PanelKeyboardTest, AFocusedButtonTakesReturnAndEnter) {
    int saves = 0;
    QObject observer;
    m_context.notifications().addObserver(NotificationNames::userSettingsChanged, &observer,
                                          [&saves](const Notification&) { ++saves; });
    // The export's save dialogs, each cancelled as soon as it has the keyboard.
    int saveDialogs = 0;
    QTimer dialogs;
    QObject::connect(&dialogs, &QTimer::timeout, [&saveDialogs] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog != nullptr && dialog->isVisible() &&
            QGuiApplication::focusWindow() == dialog->windowHandle()) {
            ++saveDialogs;
            dialog->reject();
        }
    });
    dialogs.start(10);
    type(QStringLiteral("mac"));
    settle();
    bool searched = false;
    TivoraViewModel& model = search().model();
    QObject::connect(&model, &TivoraViewModel::stateChanged, &observer,
                     [&] { searched = searched || model.isLoading(); });

    const auto preferences = [this] {
        return qobject_cast<PreferencesView*>(content()->preferencesOverlay());
    };
    const auto openPreferences = [&] {
        press(Qt::Key_Comma, Qt::ControlModifier);
        ASSERT_NE(preferences(), nullptr);
    };
    const auto closed = [this] {
        return !content()->state().isOverlayShown();
    };
    Product product;
    product.name = QStringLiteral("MacBook Air 13");
    product.mpn = QStringLiteral("MLY33");
    bool vatBefore = false;

    struct Row {
        const char* button;
        std::function<void()> open; // brings the button's screen up
        std::function<QAbstractButton*()> find;
        std::function<bool()> pressed; // what the button does, seen after the key
        int saves = 0;                 // how often the key saves the preferences
        std::function<void()> close;   // closes what the press left open
    };
    const std::vector<Row> rows{
        {"Export", [] {}, [this] { return content()->footer()->exportButton(); },
         [&saveDialogs] {
             return QTest::qWaitFor([&saveDialogs] { return saveDialogs == 1; }, 5000);
         }},
        {"the stock overview's Back",
         [&] {
             m_context.notifications().post(NotificationNames::showStockDetails,
                                            QVariant::fromValue(product));
             ASSERT_NE(content()->stockOverlay(), nullptr);
         },
         [this]() -> QAbstractButton* {
             for (auto* button : content()->stockOverlay()->findChildren<QToolButton*>()) {
                 if (button->text() == u"Back") {
                     return button;
                 }
             }
             return nullptr;
         },
         closed},
        {"Preferences' Back", openPreferences, [&] { return preferences()->backButton(); }, closed},
        {"Preferences' Cancel", openPreferences, [&] { return preferences()->cancelButton(); }, closed},
        {"Preferences' Reset to Defaults", openPreferences, [&] { return preferences()->resetButton(); },
         [&] {
             return content()->state().showPreferences() && preferences()->resetConfirmation() != nullptr;
         },
         0,
         [&] {
             QPointer<QMessageBox> confirmation = preferences()->resetConfirmation();
             ASSERT_TRUE(QTest::qWaitForWindowExposed(confirmation));
             QTest::keyClick(confirmation->windowHandle(), Qt::Key_Escape);
             ASSERT_TRUE(QTest::qWaitFor([&] { return !confirmation || !confirmation->isVisible(); }, 5000));
             ASSERT_TRUE(QTest::qWaitForWindowActive(panel()));
             press(Qt::Key_Escape);
         }},
        {"Preferences' Save", openPreferences, [&] { return preferences()->saveButton(); }, closed, 1},
        {"Preferences' VAT switch (no push button)",
         [&] {
             openPreferences();
             vatBefore = preferences()->vatSwitch()->isChecked();
         },
         [&] { return preferences()->vatSwitch(); },
         [&] { return closed() && m_delegate.userSettings()->showPriceWithVAT() == vatBefore; }, 1},
    };
    for (const Row& row : rows) {
        for (const auto& [key, modifiers] : confirmKeys) {
            SCOPED_TRACE(row.button + std::string(" ") + QKeySequence(key).toString().toStdString());
            ASSERT_TRUE(QTest::qWaitForWindowActive(panel()));
            row.open();
            QAbstractButton* button = row.find();
            ASSERT_NE(button, nullptr);
            button->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(button->hasFocus());
            const int savesBefore = saves;
            saveDialogs = 0;
            searched = false;
            press(key, modifiers);
            EXPECT_TRUE(row.pressed());
            EXPECT_EQ(saves - savesBefore, row.saves);
            EXPECT_FALSE(searched) << "the key started a search";
            if (row.close) {
                row.close();
            }
            ASSERT_TRUE(closed());
        }
    }

    // An open drop-down list keeps its Return while a button has the keyboard: the list closes, and the
    // button stays unpressed.
    // (The offscreen platform hands the keyboard to the list's window as it shows, where a window system
    // leaves it with the panel; the key goes to the panel all the same.)
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            click(content()->footer()->gearButton());
            return test::DropdownDriver::openMenu() != nullptr;
        },
        2000));
    QAbstractButton* exportButton = content()->footer()->exportButton();
    exportButton->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(panel()->focusWidget(), exportButton);
    saveDialogs = 0;
    press(Qt::Key_Return);
    EXPECT_EQ(test::DropdownDriver::openMenu(), nullptr);
    test::spinEventLoop(500ms);
    EXPECT_EQ(saveDialogs, 0) << "Return reached Export behind the open list";
}

// The sheet's helper is this test program (the panel starts its own executable): told to run no test, it
// ends at once without an outcome, as a sheet closed by Escape does.
class SheetsCancelledAtOnce {
public:
    SheetsCancelledAtOnce()
        : m_previous(SignInSheetProcess::helperEnvironment()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("GTEST_FILTER"), QStringLiteral("NoSuite.NoCase"));
        environment.remove(QStringLiteral("GTEST_OUTPUT"));
        SignInSheetProcess::setHelperEnvironment(environment);
    }
    ~SheetsCancelledAtOnce() { SignInSheetProcess::setHelperEnvironment(m_previous); }
    SheetsCancelledAtOnce(const SheetsCancelledAtOnce&) = delete;
    SheetsCancelledAtOnce& operator=(const SheetsCancelledAtOnce&) = delete;

private:
    std::optional<QProcessEnvironment> m_previous;
};

// Sign Out in the preferences and then the sign-in button, each pressed by the key alone; the sign-in
// cancelled, the button has the keyboard again and the key begins the next one.
class PanelSignInKeyTest : public PanelKeyboardTest,
                           public ::testing::WithParamInterface<std::pair<Qt::Key, Qt::KeyboardModifiers>> {};

TEST_P(PanelSignInKeyTest, SignOutAndTheSignInButtonTakeTheKey) {
    const auto [key, modifiers] = GetParam();
    press(Qt::Key_Comma, Qt::ControlModifier);
    auto* preferences = qobject_cast<PreferencesView*>(content()->preferencesOverlay());
    ASSERT_NE(preferences, nullptr);
    preferences->signOutButton()->setFocus(Qt::TabFocusReason);
    press(key, modifiers);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_delegate.hostsMainContent(); }, 10000))
        << "the key did not sign out";
    EXPECT_FALSE(m_context.authManager().isAuthenticated());

    ASSERT_TRUE(QTest::qWaitForWindowActive(panel()));
    auto* signIn = panel()->content()->findChild<QAbstractButton*>(QStringLiteral("signInButton"));
    ASSERT_NE(signIn, nullptr);
    signIn->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(signIn->hasFocus());
    ASSERT_FALSE(m_context.authManager().isSigningIn());
    const SheetsCancelledAtOnce sheets;
    // The sheet's window takes the keyboard while it is open (a window of the test stands in for it).
    QWidget sheet;
    sheet.resize(480, 640);
    const auto sheetTakesTheKeyboard = [&sheet] {
        sheet.show();
        sheet.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    };
    const auto cancelled = [this] {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !m_context.authManager().isSigningIn(); }, 20000))
            << "the sign-in did not end";
        EXPECT_FALSE(m_context.authManager().authError().has_value()) << "not a cancel";
    };
    // The panel takes the keyboard back and rebuilds its sign-in form, as it does whenever it takes it.
    const auto panelTakesTheKeyboard = [this] {
        const QPointer<QWidget> form = panel()->content();
        panel()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(panel()));
        m_scheduler.advanceBy(0ms);
        ASSERT_NE(panel()->content(), form.data()) << "the form was not rebuilt";
    };
    const auto buttonHasTheKeyboard = [this] {
        auto* button = panel()->content()->findChild<QAbstractButton*>(QStringLiteral("signInButton"));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible());
        EXPECT_TRUE(button->isEnabled());
        EXPECT_TRUE(button->hasFocus()) << "the button lost the keyboard it had when the sign-in began";
    };

    press(key, modifiers);
    EXPECT_TRUE(m_context.authManager().isSigningIn());
    EXPECT_FALSE(signIn->isEnabled());
    // Cancelled; the panel takes the keyboard back after the outcome, as the sheet hands it over.
    ASSERT_NO_FATAL_FAILURE(sheetTakesTheKeyboard());
    ASSERT_NO_FATAL_FAILURE(cancelled());
    ASSERT_NO_FATAL_FAILURE(panelTakesTheKeyboard());
    ASSERT_NO_FATAL_FAILURE(buttonHasTheKeyboard());

    // The key begins the next sign-in at once. Its form is rebuilt while the sheet is still to come (the
    // panel clicked during the pause); the rebuilt button takes the keyboard when the sign-in ends.
    press(key, modifiers);
    EXPECT_TRUE(m_context.authManager().isSigningIn());
    ASSERT_NO_FATAL_FAILURE(sheetTakesTheKeyboard());
    ASSERT_NO_FATAL_FAILURE(panelTakesTheKeyboard());
    ASSERT_NO_FATAL_FAILURE(cancelled());
    ASSERT_NO_FATAL_FAILURE(buttonHasTheKeyboard());
    press(key, modifiers);
    // Once more (its sheet would open a moment later; the case ends before).
    EXPECT_TRUE(m_context.authManager().isSigningIn());
}

INSTANTIATE_TEST_SUITE_P(Keys, PanelSignInKeyTest, ::testing::ValuesIn(confirmKeys),
                         [](const ::testing::TestParamInfo<std::pair<Qt::Key, Qt::KeyboardModifiers>>& info) {
                             return info.param.first == Qt::Key_Return ? std::string("Return")
                                                                       : std::string("KeypadEnter");
                         });

// When an overlay closes, the keyboard goes back to the search field.
TEST_F(PanelKeyboardTest, ClosingAnOverlayGivesTheSearchFieldTheKeyboard) {
    type(QStringLiteral("mac"));
    press(Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(content()->state().showPreferences());
    press(Qt::Key_Escape);
    ASSERT_FALSE(content()->state().showPreferences());
    type(QStringLiteral("ipad"));
    EXPECT_EQ(searchField()->text(), QStringLiteral("ipad"));

    Product product;
    product.name = QStringLiteral("MacBook Air 13");
    product.mpn = QStringLiteral("MLY33");
    m_context.notifications().post(NotificationNames::showStockDetails, QVariant::fromValue(product));
    ASSERT_TRUE(content()->stockOverlay());
    EXPECT_FALSE(searchField()->hasFocus());
    content()->state().dismissStockOverview(); // its back button
    type(QStringLiteral("air"));
    EXPECT_EQ(searchField()->text(), QStringLiteral("air"));
}

// The editor opened by + takes the name as it is typed; saving gives the panel the keyboard back in
// the search field where it was.
TEST_F(PanelKeyboardTest, TheEditorTakesTheNameAndGivesTheKeyboardBack) {
    type(QStringLiteral("mac"));
    SavedSearchesView& bar = *search().savedSearchesView();
    click(bar.addButton());
    SavedSearchEditorView* editor = bar.editor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    type(QStringLiteral("Laptops "));
    EXPECT_EQ(editor->nameField()->text(), QStringLiteral("Laptops "));
    EXPECT_TRUE(editor->isVisible()) << "a key pressed a button of the sheet";

    QTest::mouseClick(editor->windowHandle(), Qt::LeftButton, {},
                      editor->saveButton()->mapTo(editor, editor->saveButton()->rect().center()));
    ASSERT_TRUE(QTest::qWaitFor([&bar] { return bar.editor() == nullptr; }, 5000));
    ASSERT_EQ(m_delegate.userSettings()->savedSearches().size(), 1);
    EXPECT_EQ(m_delegate.userSettings()->savedSearches().front().name, QStringLiteral("Laptops "));
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel()));
    type(QStringLiteral("book"));
    EXPECT_EQ(searchField()->text(), QStringLiteral("macbook"));
}

// A window of the program that closes with the keyboard gives it back to the panel on the screen: About
// closed by Escape. One that closes on its own while another program has the keyboard leaves it there:
// the editor closed by a refresh the backend answers 401.
TEST_F(PanelKeyboardTest, AClosingWindowGivesThePanelTheKeyboardOnlyWhenItHadIt) {
    // The launch's refresh has ended: the refresh the backend answers 401 is the test's own.
    QFuture<CatalogStore::IndexPointer> launchRefresh = m_context.catalogStore().index();
    ASSERT_TRUE(QTest::qWaitFor([&launchRefresh] { return launchRefresh.isFinished(); }, 20000));
    type(QStringLiteral("mac"));
    QPointer<AboutView> about = AboutView::showInWindow({});
    ASSERT_TRUE(QTest::qWaitForWindowActive(about));
    QTest::keyClick(about->windowHandle(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&about] { return !about; }, 5000));
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel()));
    type(QStringLiteral("book"));
    EXPECT_EQ(searchField()->text(), QStringLiteral("macbook"));

    SavedSearchesView& bar = *search().savedSearchesView();
    click(bar.addButton());
    QPointer<SavedSearchEditorView> editor = bar.editor();
    ASSERT_TRUE(editor && QTest::qWaitForWindowActive(editor));
    // A window that is no widget of the program stands for another program's.
    QWindow other;
    other.setGeometry(0, 0, 200, 100);
    other.show();
    other.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    m_backend.server().addFault(QStringLiteral("api/catalog"), dev::Fault{.status = 401});
    (void)m_context.catalogStore().index();
    ASSERT_TRUE(QTest::qWaitFor([&editor] { return !editor || !editor->isVisible(); }, 20000));
    test::spinEventLoop(300ms);
    EXPECT_EQ(QGuiApplication::focusWindow(), &other);
    EXPECT_FALSE(panel()->isActiveWindow());
}

// The panel hidden by a click elsewhere takes its open editor with it, and brings it back.
TEST_F(PanelKeyboardTest, HidingThePanelHidesItsOpenEditorWithIt) {
    SavedSearchesView& bar = *search().savedSearchesView();
    click(bar.addButton());
    QPointer<SavedSearchEditorView> editor = bar.editor();
    ASSERT_TRUE(editor && QTest::qWaitForWindowActive(editor));
    type(QStringLiteral("Ph"));

    m_delegate.hideWindow();
    EXPECT_FALSE(editor->isVisible());
    m_delegate.togglePopover();
    ASSERT_TRUE(QTest::qWaitFor([&editor] { return editor && editor->isVisible(); }, 5000));
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    type(QStringLiteral("ones"));
    EXPECT_EQ(editor->nameField()->text(), QStringLiteral("Phones"));
}

// Pixels that a reader sees change between two pictures of the same control.
int visiblyChangedPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return a.width() * a.height();
    }
    int changed = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            const int difference = std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                                             std::abs(p.blue() - q.blue())});
            changed += difference >= 48 ? 1 : 0;
        }
    }
    return changed;
}

// The reset confirmation stands on its own, sized to its texts with its buttons inside it; closing it
// gives the keyboard back to the control that had it.
TEST_F(PanelKeyboardTest, TheResetConfirmationHoldsItsButtonsAndGivesTheKeyboardBack) {
    press(Qt::Key_Comma, Qt::ControlModifier);
    auto* preferences = qobject_cast<PreferencesView*>(content()->preferencesOverlay());
    ASSERT_NE(preferences, nullptr);
    QPushButton* reset = preferences->resetButton();
    reset->setFocus(Qt::TabFocusReason);
    QTest::keyClick(panel()->windowHandle(), Qt::Key_Space);
    QMessageBox* confirmation = preferences->resetConfirmation();
    ASSERT_NE(confirmation, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(confirmation));
    EXPECT_TRUE(confirmation->isWindow());
    EXPECT_GE(confirmation->width(), 380);
    for (QAbstractButton* button : confirmation->buttons()) {
        EXPECT_TRUE(
            confirmation->rect().contains(QRect(button->mapTo(confirmation, QPoint(0, 0)), button->size())))
            << button->text().toStdString();
    }
    const auto* message = confirmation->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_NE(message, nullptr);
    EXPECT_LE(message->height(), 3 * message->fontMetrics().lineSpacing() + 2);
    QPointer<QMessageBox> open = confirmation;
    QTest::keyClick(confirmation->windowHandle(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&open] { return !open || !open->isVisible(); }, 5000));
    EXPECT_TRUE(content()->state().showPreferences());
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel()));
    EXPECT_EQ(panel()->focusWidget(), static_cast<QWidget*>(reset));
    // Escape now reaches the preferences again: they close.
    press(Qt::Key_Escape);
    EXPECT_FALSE(content()->state().showPreferences());
}

// Every control that takes the keyboard by Tab shows that it has it, and Tab stops only on the screen
// in front: the search screen's Tab stops, Preferences' and the stock overview's.
TEST_F(PanelKeyboardTest, EveryTabStopShowsThatItHasTheKeyboard) {
    // The Tab stops met from where the keyboard is, at least `fewest` of them, that are beside `start`
    // or do not show the keyboard.
    const auto checkTabStops = [](QWidget* start, qsizetype fewest = 3) {
        std::string unmarked;
        QSet<QWidget*> seen;
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Tab);
            QWidget* focused = QApplication::focusWidget();
            if (focused == nullptr || seen.contains(focused)) {
                break;
            }
            seen.insert(focused);
            if (!start->isAncestorOf(focused)) {
                unmarked += "beside the screen: " + std::string(focused->metaObject()->className()) + "; ";
                continue;
            }
            const QImage marked = focused->grab().toImage();
            focused->clearFocus();
            const QImage plain = focused->grab().toImage();
            focused->setFocus(Qt::TabFocusReason);
            if (visiblyChangedPixels(marked, plain) < 8) {
                unmarked += focused->metaObject()->className() + std::string(" \"") +
                            focused->property("text").toString().toStdString() + "\"; ";
            }
        }
        EXPECT_GE(seen.size(), fewest);
        return unmarked;
    };
    EXPECT_EQ(checkTabStops(content()->column()), "");

    press(Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(content()->preferencesOverlay());
    EXPECT_EQ(checkTabStops(content()->preferencesOverlay()), "");
    press(Qt::Key_Escape);
    ASSERT_FALSE(content()->state().showPreferences());

    // The stock overview as a stock cell opens it, with its table of warehouses.
    Product product;
    product.name = QStringLiteral("iPhone 15 128GB Black");
    product.mpn = QStringLiteral("MTP03");
    m_context.notifications().post(NotificationNames::showStockDetails, QVariant::fromValue(product));
    auto* overview = qobject_cast<StockOverviewView*>(content()->stockOverlay());
    ASSERT_NE(overview, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([overview] { return !overview->state().stockDetail().empty(); }, 20000));
    QTest::qWait(MainContentView::fadeMilliseconds + 50);
    // Back is its one control that takes the keyboard.
    EXPECT_EQ(checkTabStops(overview, 1), "");
}

} // namespace
} // namespace tivora
